// Rendering a form of 60 elements in a shown window: the render pass, the labels, the layout
// and the placement of every widget, as a form change causes it (budget: under 5 ms); and
// the layout alone, as a resize of the window causes it.

#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormViewFactory.h"
#include "VellumWidgets/FormViewRenderer.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

namespace {

// Every fifth element a separator, every seventh a hint text, two buttons; the rest inputs.
class SixtyElementsForm : public Form {
public:
    SixtyElementsForm() : Form(QStringLiteral("Project"), FormViewFactory::shared(), 500, 0.7) {
        setSubtitle(QStringLiteral("All settings"));
        for (int i = 0; i < 58; ++i) {
            std::shared_ptr<FormElement> element;
            if (i % 5 == 4) {
                element = viewFactory()->separator();
            } else if (i % 7 == 6) {
                auto hint = viewFactory()->hintText();
                hint->setValue(
                    QStringLiteral("A hint that wraps over more than one line when the column is narrow."));
                element = hint;
            } else {
                auto input = viewFactory()->textInput();
                input->setValue(QStringLiteral("Value %1").arg(i));
                element = input;
            }
            element->setLabel(QStringLiteral("Field %1").arg(i));
            add(element);
        }
        for (const char* title : {"Archive", "Save"}) {
            auto button = viewFactory()->button();
            button->setTitle(QString::fromLatin1(title));
            add(button);
            setDefaultButton(button);
        }
    }
};

struct Shown {
    Shown() : form(std::make_shared<SixtyElementsForm>()), controller(form, false) {
        view = dynamic_cast<FormRenderViewWidget*>(controller.view());
        view->setParent(&window);
        window.resize(500, 1800);
        view->resize(500, 1800);
        window.show();
        QApplication::processEvents();
    }
    std::shared_ptr<SixtyElementsForm> form;
    FormRenderViewController controller;
    QWidget window;
    FormRenderViewWidget* view = nullptr;
};

void BM_RenderSixtyElements(benchmark::State& state) {
    Shown shown;
    int change = 0;
    for (auto _ : state) {
        shown.form->setSubtitle(QString::number(++change));
        shown.controller.render();
    }
    state.counters["elements"] = double(shown.view->renderer()->renderedElements().size());
}
BENCHMARK(BM_RenderSixtyElements)->Unit(benchmark::kMillisecond);

void BM_LayoutSixtyElements(benchmark::State& state) {
    Shown shown;
    int width = 500;
    for (auto _ : state) {
        width = width == 500 ? 520 : 500;
        shown.view->resize(width, 1800);
    }
}
BENCHMARK(BM_LayoutSixtyElements)->Unit(benchmark::kMillisecond);

} // namespace
