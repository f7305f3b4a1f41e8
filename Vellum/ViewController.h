#pragma once

#include <QtCore/QObject>
#include <QtCore/QSizeF>

#include <memory>

class ControllerView;

// A controller of one view, made on first use. The view reports its life back: loaded,
// about to appear, appeared, laid out, Escape.
class ViewController : public QObject {
public:
    ViewController();
    ~ViewController() override;

    ControllerView* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // The view when it has been made, else nothing (without making it).
    ControllerView* loadedView() const { return m_view; }

    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewDidLayout() {}
    // The Escape key and its equivalents.
    virtual void cancelOperation() {}

protected:
    virtual ControllerView* makeView() = 0;

private:
    friend class ControllerView;
    ControllerView* m_view = nullptr;
};

// The view of a ViewController. The controller deletes it; when something else deletes it
// first (a parent widget), the controller forgets it and makes a new one when asked.
class ControllerView {
public:
    explicit ControllerView(ViewController& controller);
    virtual ~ControllerView();
    ControllerView(const ControllerView&) = delete;
    ControllerView& operator=(const ControllerView&) = delete;

    ViewController* controller() const { return m_controller; }
    // Whether the view lies in a window (shown or not).
    virtual bool isInWindow() const = 0;
    // Lays the view out at once.
    virtual void layoutNow() = 0;
    // The size the view asks for with its current content.
    virtual QSizeF preferredSize() const = 0;

private:
    friend class ViewController;
    ViewController* m_controller;
};

Q_DECLARE_METATYPE(std::shared_ptr<ViewController>)
