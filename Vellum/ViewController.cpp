#include "Vellum/ViewController.h"

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (m_view) {
        m_view->m_controller = nullptr;
        delete m_view;
    }
}

ControllerView* ViewController::view() {
    if (!m_view) {
        m_view = makeView();
        viewDidLoad();
    }
    return m_view;
}

ControllerView::ControllerView(ViewController& controller) : m_controller(&controller) {}

ControllerView::~ControllerView() {
    if (m_controller)
        m_controller->m_view = nullptr;
}
