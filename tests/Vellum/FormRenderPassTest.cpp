#include "FormTestSupport.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRenderPass.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using Mode = FormRenderPass::RenderMode;

namespace {

// Builds a form from a short script: "s" a separator, "t" a text input, "h" a hidden text
// input; each element is labelled with its position.
void build(Form& form, const QString& script) {
    int position = 0;
    for (const QChar c : script) {
        std::shared_ptr<FormElement> element;
        if (c == 's')
            element = form.viewFactory()->separator();
        else
            element = form.viewFactory()->textInput();
        element->setLabel(QString(c) + QString::number(position++));
        element->setHidden(c == 'h');
        form.add(element);
    }
}

QStringList labels(const QList<std::shared_ptr<FormElement>>& elements) {
    QStringList list;
    for (const auto& element : elements)
        list << element->label();
    return list;
}

} // namespace

TEST(FormRenderPass, rendersOnlyAFormThatAsksAndMarksItRenderedWithoutAnEvent) {
    PlainForm form;
    EventCounter renders(form, Form::Event::internalNeedsRender);
    ASSERT_TRUE(FormRenderPass::begin(form, Mode::normal, false));
    EXPECT_FALSE(form.needsRender());
    EXPECT_EQ(renders.count, 0);
    EXPECT_FALSE(FormRenderPass::begin(form, Mode::normal, false));
}

TEST(FormRenderPass, collapsesSeparatorsInARowAndLeavesHiddenElementsOut) {
    struct Case {
        const char* sentence;
        QString script;
        QStringList rendered;
    };
    const Case cases[] = {
        {"a hidden input between two separators leaves one", "shst", {"s0", "t3"}},
        {"a separator at the start stays", "st", {"s0", "t1"}},
        {"three separators in a row give one", "tssst", {"t0", "s1", "t4"}},
        {"separators apart both stay", "stst", {"s0", "t1", "s2", "t3"}},
        {"hidden inputs only", "hh", {}},
    };
    for (const Case& c : cases) {
        PlainForm form;
        build(form, c.script);
        const auto plan = FormRenderPass::begin(form, Mode::normal, false);
        ASSERT_TRUE(plan) << c.sentence;
        EXPECT_EQ(labels(plan->renderedElements), c.rendered) << c.sentence;
    }
}

TEST(FormRenderPass, aDisabledFormDisablesEveryElementNoticeAndDetailControlHiddenOnesToo) {
    PlainForm form;
    build(form, "tht");
    auto detail = std::make_shared<PlainDetail>();
    form.elements()[0]->setDetailElement(detail);
    form.addNotice(QStringLiteral("Read only"), RGBColor());
    form.setEnabled(false);

    const auto plan = FormRenderPass::begin(form, Mode::normal, false);
    ASSERT_TRUE(plan);
    for (const auto& element : form.elements())
        EXPECT_FALSE(element->enabled()) << element->label().toStdString();
    EXPECT_FALSE(form.noticeElements().first()->enabled());
    EXPECT_FALSE(detail->enabled());

    form.setEnabled(true);
    EXPECT_TRUE(form.elements()[1]->enabled());
    EXPECT_TRUE(detail->enabled());
}

TEST(FormRenderPass, noticesComeFirstAndScrollToTheTopButAFormWithoutElementsShowsNothing) {
    PlainForm form;
    form.addNotice(QStringLiteral("Saved"), RGBColor());
    auto plan = FormRenderPass::begin(form, Mode::normal, false);
    EXPECT_TRUE(plan->isEmpty);

    build(form, "t");
    plan = FormRenderPass::begin(form, Mode::normal, false);
    EXPECT_FALSE(plan->isEmpty);
    EXPECT_TRUE(plan->scrollToTop);
    ASSERT_EQ(plan->renderedElements.size(), 2);
    EXPECT_EQ(plan->renderedElements.first(), form.noticeElements().first());

    form.removeNotices();
    EXPECT_FALSE(FormRenderPass::begin(form, Mode::normal, false)->scrollToTop);
}

TEST(FormRenderPass, theTitleLineReadsTheTitleOrBackForAnUntitledFormWithBackNavigation) {
    struct Case {
        const char* sentence;
        std::optional<QString> title;
        std::optional<QString> subtitle;
        bool back;
        std::optional<QString> titleText;
        std::optional<QString> subtitleText;
    };
    const Case cases[] = {
        {"title and subtitle", "Task", "Design", false, "Task", "Design"},
        {"no title, no back navigation: no title line", std::nullopt, "Design", false, std::nullopt,
         std::nullopt},
        {"no title with back navigation", std::nullopt, std::nullopt, true, "Back", std::nullopt},
        {"an empty title is a title", "", std::nullopt, true, "", std::nullopt},
    };
    for (const Case& c : cases) {
        PlainForm form(c.title);
        form.setSubtitle(c.subtitle);
        build(form, "t");
        const auto plan = FormRenderPass::begin(form, Mode::normal, c.back);
        EXPECT_EQ(plan->titleText, c.titleText) << c.sentence;
        EXPECT_EQ(plan->subtitle, c.subtitleText) << c.sentence;
    }
}

TEST(FormRenderPass, stickyHeadersLeaveTheDefaultButtonToTheHeaderOnlyWhenThereIsOne) {
    struct Case {
        const char* sentence;
        Mode mode;
        std::optional<QString> title;
        bool backNavigation;
        bool buttonAmongElements;
    };
    const Case cases[] = {
        {"normal mode keeps the button among the elements", Mode::normal, QStringLiteral("Task"), false,
         true},
        {"a sticky header beside the title takes it", Mode::stickyHeaders, QStringLiteral("Task"), false,
         false},
        {"the back title makes a header too", Mode::stickyHeaders, std::nullopt, true, false},
        {"without a title there is no header to hold it", Mode::stickyHeaders, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        PlainForm form;
        form.setTitle(c.title);
        build(form, "t");
        auto save = form.viewFactory()->button();
        save->setLabel(QStringLiteral("save"));
        form.add(save);
        form.setDefaultButton(save);
        const auto plan = FormRenderPass::begin(form, c.mode, c.backNavigation);
        EXPECT_EQ(labels(plan->renderedElements).contains("save"), c.buttonAmongElements) << c.sentence;
    }
}

TEST(FormRenderPass, theTabLoopRunsFromTheContentThroughEveryResponderBack) {
    QObject content, a, b, c;
    using Links = QList<QPair<QObject*, QObject*>>;
    EXPECT_EQ(FormRenderPass::keyViewLinks(&content, false, {&a, &b, &c}),
              (Links{{&content, &a}, {&a, &b}, {&b, &c}, {&c, &content}}));
    // A content view that already has a first key view keeps it.
    EXPECT_EQ(FormRenderPass::keyViewLinks(&content, true, {&b, &c}), (Links{{&b, &c}, {&c, &content}}));
    EXPECT_TRUE(FormRenderPass::keyViewLinks(&content, false, {}).isEmpty());
}
