#pragma once

#include "PlinthWidgets/PlatformToolTip.h"

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class CellLabel;
class ProjectProgressCircle;
class QToolButton;
struct RowStyle;

// A row of the projects outline: a rounded card in the row's colour, indented 16 points per
// level, with a round toggle button on the left, title over subtitle, two right-aligned
// figures and a progress ring that shows a tooltip bubble while the pointer rests on it.
// Passive: the row builder sets everything, the screen wires the button and the selection.
class ProjectsCell : public QWidget {
public:
    static constexpr int indentationStep = 16;
    static constexpr int buttonSize = 38;
    static constexpr int discSize = 24;
    static constexpr int ringSize = 22;
    static constexpr int contentSpacing = 4;
    // Between the ring and the figures.
    static constexpr int ringSpacing = 8;
    static constexpr double borderWidth = 1.5;
    static constexpr double cornerRadius = 8;

    ProjectsCell();
    ~ProjectsCell() override;

    // Shows a computed style: colours, indentation, button, icons, texts and ring.
    void apply(const RowStyle& style);

    QMargins contentInsets() const { return m_contentInsets; }
    QToolButton* leftActionButton() const { return m_leftActionButton; }
    QWidget* leftActionButtonBackground() const { return m_leftActionButtonBackground; }
    QWidget* containerView() const { return m_containerView; }
    CellLabel* titleLabel() const { return m_titleLabel; }
    CellLabel* subtitleLabel() const { return m_subtitleLabel; }
    CellLabel* rightPrimaryLabel() const { return m_rightPrimaryLabel; }
    CellLabel* rightSecondaryLabel() const { return m_rightSecondaryLabel; }
    ProjectProgressCircle* progressCircle() const { return m_progressCircle; }
    PlatformToolTip* toolTipView() const { return m_toolTipView; }
    std::optional<QString> rightToolTipString() const { return m_rightToolTipString; }

    QColor leftActionButtonBackgroundColor() const { return m_leftActionButtonBackgroundColor; }
    void setLeftActionButtonBackgroundColor(const QColor& color);
    // Clear, or the title colour behind the button of a running task in light appearance.
    void updateLeftButtonBackground(bool isRunning);
    int intendationLevel() const { return m_intendationLevel; }
    void setIntendationLevel(int level);
    // Icon lists take effect at the next text of their label.
    void setTitleIconNames(const QStringList& names) { m_titleIconNames = names; }
    void setSubtitleIconNames(const QStringList& names) { m_subtitleIconNames = names; }
    void setRightPrimaryIconNames(const QStringList& names) { m_rightPrimaryIconNames = names; }
    void setRightSecondaryIconNames(const QStringList& names) { m_rightSecondaryIconNames = names; }
    std::optional<QColor> archivedColor() const { return m_archivedColor; }
    void setArchivedColor(const std::optional<QColor>& color);
    QColor cellColor() const { return m_cellColor; }
    void setCellColor(const QColor& color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    virtual bool isHighlighted() const { return m_isHighlighted; }
    virtual void setHighlighted(bool highlighted);

    virtual void setTitle(const QString& text, const QColor& color);
    // An empty subtitle hides its label; the title then centres.
    void setSubtitle(const QString& text, const QColor& color);
    void setRightPrimary(const QString& text, const QColor& color, const QString& toolTip);
    // An empty figure hides its label.
    void setRightSecondary(const QString& text, const QColor& color, const QString& toolTip);
    void setProgress(double progress, const QColor& color, const QColor& emptyColor, bool visible,
                     double sizeModifier);
    // No text turns the ring's pointer tracking off; an empty text keeps it on.
    void setRightToolTip(const std::optional<QString>& text);

    // The card's rectangle in the cell for the current indentation.
    QRect cardRect() const;

protected:
    void setContentInsets(const QMargins& insets);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void layoutContent();

private:
    class ContainerView;
    void setLabel(CellLabel& label, const QString& text, const QColor& color, const QStringList& icons,
                  bool prepend);
    void showToolTip(bool hide, const QPointF& position);

    QMargins m_contentInsets{4, 8, 12, 8};
    QWidget* m_containerView;
    QWidget* m_leftActionButtonBackground;
    QToolButton* m_leftActionButton;
    CellLabel* m_titleLabel;
    CellLabel* m_subtitleLabel;
    CellLabel* m_rightPrimaryLabel;
    CellLabel* m_rightSecondaryLabel;
    ProjectProgressCircle* m_progressCircle;
    QPointer<PlatformToolTip> m_toolTipView;
    std::optional<QString> m_rightToolTipString;

    QColor m_leftActionButtonBackgroundColor = Qt::transparent;
    int m_intendationLevel = -1;
    QStringList m_titleIconNames;
    QStringList m_subtitleIconNames;
    QStringList m_rightPrimaryIconNames;
    QStringList m_rightSecondaryIconNames;
    std::optional<QColor> m_archivedColor;
    QColor m_cellColor = Qt::white;
    QColor m_highlightColor = Qt::white;
    bool m_isHighlighted = false;
};

// A category row: a larger title, underlined while the row is selected.
class ProjectsCategoryCell : public ProjectsCell {
public:
    ProjectsCategoryCell();

    void setHighlighted(bool highlighted) override;
    void setTitle(const QString& text, const QColor& color) override;

private:
    void updateTitle();

    QString m_titleString;
};

// The row that groups completed tasks or sub-tasks: lower, smaller and faded.
class ExpandCell : public ProjectsCell {
public:
    ExpandCell();
};
