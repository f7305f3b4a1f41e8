#pragma once

#include "Vellum/FormDetailElementCore.h"
#include "Vellum/FormElementDetailActionButton.h"

// The action button's state. Image names for the ready-made buttons are the theme's.
class FormDetailActionButtonCore : public FormDetailElementCore<FormElementDetailActionButton> {
public:
    FormDetailActionButtonCore() : FormDetailElementCore(true) {}

    static inline const QString lockedImageName = QStringLiteral("object-locked");
    static inline const QString unlockedImageName = QStringLiteral("object-unlocked");
    static inline const QString stopImageName = QStringLiteral("process-stop");

    bool isOn() const override { return m_isOn; }
    void setOn(bool on) override;
    QString isOnToolTip() const override { return m_isOnToolTip; }
    void setIsOnToolTip(const QString& toolTip) override { m_isOnToolTip = toolTip; }
    std::optional<QString> offImageName() const override { return m_offImageName; }
    void setOffImageName(const std::optional<QString>& name) override;
    std::optional<QString> onImageName() const override { return m_onImageName; }
    void setOnImageName(const std::optional<QString>& name) override;
    std::optional<QString> title() const override { return m_title; }
    void setTitle(const std::optional<QString>& title) override;

    // A bordered button with its image left of the title, unless it has an image and no title.
    bool isBordered() const { return !m_offImageName || !m_title.value_or(QString()).isEmpty(); }
    // The bubble's text for the current state; none when that text is empty.
    std::optional<QString> bubbleText() const;

    // The user clicked the button.
    void click();

protected:
    // The button shows its images, title and border again.
    virtual void updateButton() {}

private:
    std::optional<QString> m_offImageName;
    std::optional<QString> m_onImageName;
    std::optional<QString> m_title;
    bool m_isOn = false;
    QString m_isOnToolTip;
};
