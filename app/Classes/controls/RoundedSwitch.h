#pragma once

#include <QtCore/QMarginsF>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include <functional>

// A switch with two labels: the title on the left half and the alternate title on the
// right half; a lighter knob covers the half that is chosen (right for on). A click on a
// half chooses it.
class RoundedSwitch : public QAbstractButton {
public:
    explicit RoundedSwitch(QWidget* parent = nullptr);

    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title);
    bool isOn() const { return m_isOn; }
    void setOn(bool on);

    static constexpr QMarginsF titleInsets{24, 8, 24, 8};
    static constexpr QRgb backgroundColor = 0xB2B2B2;
    static constexpr QRgb selectedBackgroundColor = 0xE6E6E6;
    static constexpr QRgb textColor = 0x535353;
    static constexpr QRgb selectedTextColor = 0x000000;

    // Gets true when the click chose the right half.
    std::function<void(bool on)> buttonClicked;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_alternateTitle;
    bool m_isOn = false;
};
