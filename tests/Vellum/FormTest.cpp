#include "FormTestSupport.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormHintTextCore.h"
#include "Vellum/FormResource.h"
#include "Vellum/FormStateViewCore.h"

#include <gtest/gtest.h>
#include <QtCore/QUrl>

using namespace FormTesting;
using Event = Form::Event;

namespace {

std::shared_ptr<FormElementTextInput> input(const Form& form, const QString& label = QString()) {
    auto element = form.viewFactory()->textInput();
    element->setLabel(label);
    return element;
}

QStringList labels(const Form& form) {
    QStringList list;
    for (const auto& element : form.elements())
        list << element->label();
    return list;
}

} // namespace

TEST(Form, startsReadyToRenderWithACancelButtonThatCloses) {
    PlainForm form;
    EventCounter closes(form, Event::close);
    EXPECT_TRUE(form.needsRender());
    EXPECT_TRUE(form.enabled());
    EXPECT_TRUE(form.noticeElements().isEmpty());
    EXPECT_TRUE(form.elements().isEmpty());
    EXPECT_EQ(form.cancelButton()->title(), FormResource::localized("FormCancelButtonTitle"));
    EXPECT_EQ(form.cancelButton()->title(), "Cancel");

    std::dynamic_pointer_cast<FormButtonCore>(form.cancelButton())->click();
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(closes.lastData.isValid());
}

TEST(Form, everyVisibleChangeRequestsARenderButClearingTheFlagSendsNothing) {
    PlainForm form;
    EventCounter renders(form, Event::internalNeedsRender);
    form.setNeedsRender(false);
    EXPECT_EQ(renders.count, 0);

    form.setTitle(form.title()); // the same title still asks
    EXPECT_TRUE(form.needsRender());
    form.setSubtitle(QStringLiteral("Details"));
    form.setEnabled(true);
    form.addNotice(QStringLiteral("Careful"), RGBColor::fromHex(0xFF0000));
    form.removeNotices();
    form.add(input(form));
    EXPECT_EQ(renders.count, 6);

    // Storing a list or a default button is not a visible change of its own.
    form.setElements({});
    form.setDefaultButton(form.viewFactory()->button());
    EXPECT_EQ(renders.count, 6);
}

TEST(Form, disablingSavesEachElementsFlagAndEnablingRestoresThemOnDetailControlsToo) {
    PlainForm form;
    QList<std::shared_ptr<FormElementTextInput>> inputs{input(form), input(form), input(form)};
    auto detail = std::make_shared<PlainDetail>();
    inputs[1]->setEnabled(false);
    inputs[2]->setDetailElement(detail);
    for (const auto& element : inputs)
        form.add(element);

    form.setEnabled(false);
    // The renderer disables the elements while the form is disabled.
    for (const auto& element : inputs)
        element->setEnabled(false);
    detail->setEnabled(false);

    form.setEnabled(true);
    EXPECT_TRUE(inputs[0]->enabled());
    EXPECT_FALSE(inputs[1]->enabled());
    EXPECT_TRUE(inputs[2]->enabled());
    EXPECT_TRUE(detail->enabled());

    // The saved flags are gone: a second enabling restores nothing.
    inputs[0]->setEnabled(false);
    form.setEnabled(true);
    EXPECT_FALSE(inputs[0]->enabled());
}

TEST(Form, changingTheElementsWhileDisabledDropsTheSavedFlags) {
    PlainForm form;
    auto first = input(form);
    form.add(first);
    form.setEnabled(false);
    first->setEnabled(false);
    form.add(input(form));

    form.setEnabled(true);
    EXPECT_FALSE(first->enabled());
}

TEST(Form, insertsAfterAnAnchorOnlyWhenTheAnchorIsInTheForm) {
    PlainForm form;
    auto a = input(form, "a"), b = input(form, "b");
    form.add(a);
    form.add(b);
    form.setNeedsRender(false);
    EventCounter renders(form, Event::internalNeedsRender);

    auto stranger = input(form, "stranger");
    auto lost = input(form, "lost");
    form.insertAfter(lost, *stranger);
    EXPECT_EQ(labels(form), (QStringList{"a", "b"}));
    EXPECT_EQ(renders.count, 0);
    EXPECT_EQ(lost->form(), nullptr);

    form.insertAfter(input(form, "c"), *b);
    form.insertAfter(input(form, "a2"), *a);
    form.insert(input(form, "first"), 0);
    EXPECT_EQ(labels(form), (QStringList{"first", "a", "a2", "b", "c"}));
    EXPECT_EQ(form.elements().last()->form(), &form);
    EXPECT_EQ(renders.count, 3);
}

TEST(Form, removingAnElementListedTwiceRemovesBothEntriesAndItsForm) {
    PlainForm form;
    auto twice = input(form, "twice");
    form.add(twice);
    form.add(input(form, "other"));
    form.add(twice);

    form.remove(twice);
    EXPECT_EQ(labels(form), QStringList{"other"});
    EXPECT_EQ(twice->form(), nullptr);
}

TEST(Form, assigningAListNeitherLinksTheElementsNorRenders) {
    PlainForm form;
    form.setNeedsRender(false);
    auto loose = input(form);
    form.setElements({loose});
    EXPECT_EQ(form.elements().size(), 1);
    EXPECT_EQ(loose->form(), nullptr);
    EXPECT_FALSE(form.needsRender());
}

TEST(Form, changesAreTheElementsNotTheNotices) {
    PlainForm form;
    auto a = input(form), b = input(form);
    form.add(a);
    form.add(b);
    form.addNotice(QStringLiteral("note"), RGBColor());
    form.noticeElements().first()->setHasChanges(true);
    EXPECT_FALSE(form.hasChanges());

    b->setHasChanges(true);
    EXPECT_TRUE(form.hasChanges());
    form.resetChanges();
    EXPECT_FALSE(a->hasChanges());
    EXPECT_FALSE(b->hasChanges());
    EXPECT_TRUE(form.noticeElements().first()->hasChanges());
}

TEST(Form, showStateHidesTheFormBehindAMessageWhoseButtonClosesOrRunsTheAction) {
    PlainForm form;
    auto a = input(form), b = input(form);
    form.add(a);
    form.add(b);
    EventCounter closes(form, Event::close);

    form.showState(QStringLiteral("Offline"), QStringLiteral("No connection."));
    EXPECT_EQ(form.title(), std::nullopt);
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    auto state = std::dynamic_pointer_cast<FormStateViewCore>(form.elements().last());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->form(), &form);
    EXPECT_EQ(state->title(), "Offline");
    EXPECT_EQ(state->message(), "No connection.");
    EXPECT_EQ(state->buttonTitle(), FormResource::localized("FormCloseButtonTitle"));
    state->clickButton();
    EXPECT_EQ(closes.count, 1);

    int retries = 0;
    form.showState(QStringLiteral("Offline"), QString(), [&retries] { ++retries; });
    std::dynamic_pointer_cast<FormStateViewCore>(form.elements().last())->clickButton();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(closes.count, 1);
}

TEST(Form, noticesKeepTheirOrderAndTheirLinksAnnounceShowLink) {
    PlainForm form;
    EventCounter links(form, Event::showLink);
    form.addNotice(QStringLiteral("First [help](https://example.org/help)"), RGBColor::fromHex(0xE80C7A));
    form.addNotice(QStringLiteral("Second"), RGBColor());

    ASSERT_EQ(form.noticeElements().size(), 2);
    auto first = std::dynamic_pointer_cast<FormHintTextCore>(form.noticeElements()[0]);
    EXPECT_EQ(first->value(), "First [help](https://example.org/help)");
    EXPECT_TRUE(first->parseMarkdown());
    EXPECT_EQ(first->textColor(), RGBColor::fromHex(0xE80C7A));
    EXPECT_EQ(first->form(), nullptr);

    first->clickLink(QUrl("https://example.org/help"));
    EXPECT_EQ(links.count, 1);
    EXPECT_EQ(links.lastData.toUrl(), QUrl("https://example.org/help"));
}
