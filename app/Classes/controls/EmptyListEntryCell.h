#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class EmptyCellData;
class QHBoxLayout;
class QLabel;
class QPushButton;
class SyncSpinner;

// The row of a list that shows a placeholder (in the projects outline, the records
// list, the members list): a faded text, and for placeholders that offer an action a plus
// (or, for the team's, a question mark) and a dashed frame. A click on or near the content
// runs the owner's action. Cells are reused: each configure() sets everything anew.
class EmptyListEntryCell : public QWidget {
public:
    EmptyListEntryCell();
    ~EmptyListEntryCell() override;

    void configure(const EmptyCellData& data);
    // Set by the list's owner after configure().
    std::function<void()> clickAction;

    QWidget* stackView() const { return m_stack; }
    QLabel* imageView() const { return m_imageView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* button() const { return m_button; }
    SyncSpinner* syncSpinner() const { return m_syncSpinner; }
    QWidget* syncSpinnerContainer() const { return m_syncSpinnerContainer; }
    bool drawOutline() const { return m_drawOutline; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buttonClicked();
    void layoutContent();

    QWidget* m_stack;
    QHBoxLayout* m_stackLayout;
    QLabel* m_imageView;
    QPushButton* m_button;
    SyncSpinner* m_syncSpinner;
    QWidget* m_syncSpinnerContainer;
    bool m_drawOutline = true;
    QLabel* m_titleLabel;
    QString m_title;
    bool m_wraps = false;
};
