#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtCore/QMarginsF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

// Size types: the font and the insets around the title.
enum class RoundedButtonType { tiny = 0, small = 1, normal = 2, large = 3 };
// When the bezel is filled: always, only while active (hovered or on), or never.
enum class BezelType { filled = 0, mouseOverFill = 1, none = 2 };
// The zone of the button that a click hit: the left image, the right image or the title.
enum class ClickType { left = 0, right = 1, middle = 2 };

std::optional<RoundedButtonType> roundedButtonTypeFromRaw(int raw);
std::optional<BezelType> bezelTypeFromRaw(int raw);
std::optional<ClickType> clickTypeFromRaw(int raw);

// The standard push button: a rounded or pill-shaped bezel, a centred title with an
// optional smaller subtitle under it, optional images left and right of the title tinted
// like it, and an optional pop-up menu that makes it a selector. It reports the zone of
// each click to one handler and can keep its width when its title gets shorter.
class RoundedButton : public QAbstractButton {
    Q_OBJECT
public:
    using ClickedHandler = std::function<void(RoundedButton* button, ClickType type, int index)>;

    explicit RoundedButton(QWidget* parent = nullptr);
    ~RoundedButton() override;

    // Gets the zone and −1 for a click, `middle` and the item's tag for a menu choice.
    ClickedHandler clickedHandler;

    double contentSpacing() const { return m_contentSpacing; }
    void setContentSpacing(double spacing) { m_contentSpacing = spacing; }
    QMarginsF titleInsets() const { return m_titleInsets; }
    void setTitleInsets(const QMarginsF& insets) { m_titleInsets = insets; }
    double currentMinTitleWidth() const { return m_currentMinTitleWidth; }
    void resetMinTitleWidth() { m_currentMinTitleWidth = 0; }

    bool hasShadow() const { return m_hasShadow; }
    void setHasShadow(bool hasShadow);
    bool isMouseOver() const { return m_isMouseOver; }
    void setMouseOver(bool mouseOver) { m_isMouseOver = mouseOver; }
    // Active buttons (hovered or on) draw their title and images in filledTitleColor.
    bool isActive() const { return m_isMouseOver || m_isOn; }

    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image);
    QImage rightImage() const { return m_rightImage; }
    void setRightImage(const QImage& image);

    bool maintainMinWidth() const { return m_maintainMinWidth; }
    void setMaintainMinWidth(bool maintain) { m_maintainMinWidth = maintain; }
    // A click anywhere opens the menu and reports nothing.
    bool fullWidthMenuAction() const { return m_fullWidthMenuAction; }
    void setFullWidthMenuAction(bool fullWidth) { m_fullWidthMenuAction = fullWidth; }

    QColor filledTitleColor() const { return m_filledTitleColor; }
    void setFilledTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    double disabledTitleAlpha() const { return m_disabledTitleAlpha; }
    void setDisabledTitleAlpha(double alpha);
    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor& color);
    QColor disabledButtonColor() const { return m_disabledButtonColor; }
    void setDisabledButtonColor(const QColor& color);
    BezelType bezel() const { return m_bezel; }
    void setBezel(BezelType bezel);
    // A negative radius makes a pill: half the height.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    RoundedButtonType type() const { return m_type; }
    void setType(RoundedButtonType type);

    QString title() const { return text(); }
    void setTitle(const QString& title);
    // An attributed title keeps its own colours and takes the button's font and centring.
    AttributedString attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(const AttributedString& title);
    bool hasPlainTitle() const { return m_hasPlainTitle; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    bool parseMarkdown() const { return m_parseMarkdown; }
    void setParseMarkdown(bool parse) { m_parseMarkdown = parse; }

    // The first item also puts the small down marker on the right, unless a right image is set.
    void addMenuItem(const QString& title, int tag);
    void addMenuSeparator();
    // Removes every item and the right image.
    void removeAllMenuItems();
    // Makes the item's title the button's title; nothing when no item has the tag.
    void selectMenuItem(int tag);
    // Pops the menu up 4 points below the button, when it has items; returns when it closed.
    void showMenu();
    QMenu* menu() const { return m_menu; }

    // The styled title (false) or subtitle (true) as drawn.
    AttributedString titleString(bool isSubtitle) const;

    QSize sizeHint() const override;
    void sizeToFit() { resize(sizeHint()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyType();
    void updateImageView(QLabel* view, const QImage& image);
    void updateImageTints();
    void layoutImageViews();
    void menuItemClicked(QAction* item);
    // The zone of a click at `x`: an image with some slop around it, else the title.
    ClickType zoneAt(double x) const;
    void handleClick(ClickType zone);
    // Measures a styled text, rounded up to whole points, and keeps the minimum width.
    QSizeF measuredWithMinWidth(const AttributedString& text) const;

    double m_contentSpacing = 5;
    QMarginsF m_titleInsets;
    mutable double m_currentMinTitleWidth = 0;
    bool m_hasShadow = false;
    bool m_isMouseOver = false;
    QLabel* m_leftView;
    QImage m_leftImage;
    QLabel* m_rightView;
    QImage m_rightImage;
    // The colour the images are shown in; none until they are tinted.
    std::optional<QColor> m_imageTint;
    bool m_maintainMinWidth = false;
    bool m_fullWidthMenuAction = false;
    QColor m_filledTitleColor = Qt::white;
    QColor m_titleColor = Qt::white;
    double m_disabledTitleAlpha = 0.5;
    QColor m_buttonColor = Qt::white;
    QColor m_disabledButtonColor;
    BezelType m_bezel = BezelType::filled;
    double m_cornerRadius = -1;
    RoundedButtonType m_type = RoundedButtonType::normal;
    bool m_hasPlainTitle = true;
    AttributedString m_attributedTitle;
    QString m_subtitle;
    bool m_isOn = false;
    bool m_parseMarkdown = false;
    QMenu* m_menu;
    std::optional<double> m_pressX;
};
