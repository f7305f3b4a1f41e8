#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

class SyncSpinner;

// A push button a fifth wider than usual that can show a small spinner inside itself; it
// cannot be clicked while the spinner shows.
class LargerButton : public QPushButton {
public:
    explicit LargerButton(QWidget* parent = nullptr);

    bool showProgress() const { return m_showProgress; }
    // Shows or hides the spinner at once; the spinner starts turning 0.1 s later.
    void setShowProgress(bool showProgress);
    SyncSpinner* progressSpinner() const { return m_progressSpinner; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    SyncSpinner* m_progressSpinner = nullptr;
    bool m_showProgress = false;
};
