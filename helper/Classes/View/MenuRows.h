#pragma once

#include "app/SharedClasses/MenuEntry.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

// A one-line label of the helper's menu: the menu font, long texts cut at the tail.
class MenuLabel : public QLabel {
    Q_OBJECT
public:
    explicit MenuLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Titles, hints and key equivalents are paler than the rows, yet readable against the
    // menu in a light and a dark palette alike.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    // The colour the text is drawn in.
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dimmed = false;
};

// The menu font of the desktop, in whole points.
QFont menuFont(double scale = 1.0);
// The text of a label of the menu at the menu font.
MenuLabel* makeMenuLabel(QWidget* parent = nullptr);
// Short time of day in the user's locale, for the timer rows.
QString menuTimeText(const QDateTime& time);

// A transparent button over a whole row, so that the row is one click target.
class MenuClickArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuClickArea(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An ordinary row: icon, label and, at the right end, the key equivalent.
// The key of a row's hot-key text: the command sign ("\u2318 T") stands for Ctrl here.
// Empty for a text that names no key.
QKeySequence menuHotkeySequence(const QString& hotkey);
// How a row shows its hot key: the desktop's own words for it ("Ctrl+T"), or the text as
// it came when it names no key.
QString menuHotkeyText(const QString& hotkey);

class MenuCellView : public QWidget {
    Q_OBJECT
public:
    MenuCellView();

    std::optional<MenuEntry::Entry> data;

    // Shows `data`; nothing without it.
    void update();
    // The width the row needs for `entry`, worked out from the metrics of the menu font and
    // of the titles' font alone, so that a long menu is measured without laying out a row
    // per entry.
    static int fittingWidth(const MenuEntry::Entry& entry, const QFontMetrics& metrics,
                            const QFontMetrics& titleMetrics);

    static QFont titleFont();

    QLabel* image() const { return m_image; }
    MenuLabel* labelField() const { return m_labelField; }
    MenuLabel* hotKeyField() const { return m_hotKeyField; }
    MenuClickArea* clickArea() const { return m_clickArea; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QHBoxLayout* m_stack;
    MenuLabel* m_labelField;
    MenuLabel* m_hotKeyField;
    QWidget* m_spacerView;
    MenuClickArea* m_clickArea;
    QLabel* m_image;
};

// A thin line between groups of rows.
class MenuSeparatorCell : public QWidget {
    Q_OBJECT
public:
    MenuSeparatorCell();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The search field at the top of the menu; its keys are the menu's business.
class MenuSearchView : public QLineEdit {
    Q_OBJECT
public:
    MenuSearchView();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A row of small buttons from a table of (tag, title) pairs; -9999 makes a "|" and -8888 an
// empty stretch.
struct MenuButtonStrip {
    static constexpr int delimiterTag = -9999;
    static constexpr int spacerTag = -8888;
    struct Item {
        int tag;
        QString title;
    };
};

// Moves the start of a running timer by whole minutes, or back to the end of the last entry.
class MenuAdjustTimerView : public QWidget {
    Q_OBJECT
public:
    MenuAdjustTimerView();

    std::function<void(int minutes)> adjustHandler;
    // Seconds since 1970.
    double startTime = 0;

    void updateLabel();
    void buttonClicked(QAbstractButton* button);

    MenuLabel* labelField() const { return m_labelField; }
    QList<QPushButton*> buttons() const { return m_buttons; }

private:
    MenuLabel* m_labelField;
    QList<QPushButton*> m_buttons;
};

// Stops a running timer at a time before now, chosen in whole minutes.
class MenuStopPastTimerView : public QWidget {
    Q_OBJECT
public:
    MenuStopPastTimerView();

    std::function<void(int minutes)> stopHandler;

    // Minutes from now; never after now.
    int adjustedStopTime() const { return m_adjustedStopTime; }
    void updateLabel();
    void buttonClicked(QAbstractButton* button);

    MenuLabel* labelField() const { return m_labelField; }
    QList<QPushButton*> buttons() const { return m_buttons; }
    QPushButton* stopButton() const { return m_stopButton; }

private:
    int m_adjustedStopTime = 0;
    MenuLabel* m_labelField;
    QList<QPushButton*> m_buttons;
    QPushButton* m_stopButton = nullptr;
};
