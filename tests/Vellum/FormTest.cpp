#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormDistanceInputCore.h"
#include "Vellum/FormDualElement.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormHintTextCore.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormNumberInputCore.h"
#include "Vellum/FormResource.h"
#include "Vellum/FormStateViewCore.h"

#include <gtest/gtest.h>
#include <QtCore/QUrl>

#include <functional>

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

QStringList noticeTexts(const Form& form) {
    QStringList texts;
    for (const auto& notice : form.noticeElements())
        texts << std::dynamic_pointer_cast<FormHintTextCore>(notice)->value();
    return texts;
}

// A form with a Done button as its default button, which counts the clicks that reach it.
class DoneForm : public PlainForm {
public:
    DoneForm() {
        done = std::dynamic_pointer_cast<FormButtonCore>(viewFactory()->button());
        done->setTitle(QStringLiteral("Done"));
        done->setButtonClickedHandler([this](FormElementButton&) {
            ++finished;
            if (onDone)
                onDone();
        });
    }
    // Adds the button last, as the forms do, and makes it the default button.
    void addDone() {
        add(done);
        setDefaultButton(done);
    }
    // What the user's click on Done does: whether it reached the form's handler.
    bool clickDone() {
        const int before = finished;
        done->click();
        return finished > before;
    }

    std::shared_ptr<FormButtonCore> done;
    int finished = 0;
    std::function<void()> onDone;
};

// One input that holds a number, as a form holds it: typed into as the user does.
struct NumericField {
    std::shared_ptr<FormElement> element;
    std::function<void(const QString&)> type;
    std::function<QString()> text;
    std::function<double()> value;
    std::function<void(double)> setValue;
};

NumericField numberField(const Form& form) {
    const auto input = std::dynamic_pointer_cast<FormNumberInputCore>(form.viewFactory()->numberInput());
    input->setFormatter(DecimalFormatter());
    return {input, [input](const QString& t) { input->textDidChange(t); }, [input] { return input->text(); },
            [input] { return input->value(); }, [input](double v) { input->setValue(v); }};
}

NumericField moneyField(const Form& form) {
    const auto input = std::dynamic_pointer_cast<FormMoneyInputCore>(form.viewFactory()->moneyInput());
    input->setCurrencyCode(QStringLiteral("EUR"));
    return {input, [input](const QString& t) { input->textDidChange(t); }, [input] { return input->text(); },
            [input] { return input->value(); }, [input](double v) { input->setValue(v); }};
}

NumericField distanceField(const Form& form) {
    const auto input = std::dynamic_pointer_cast<FormDistanceInputCore>(form.viewFactory()->distanceInput());
    return {input, [input](const QString& t) { input->textDidChange(t); }, [input] { return input->text(); },
            [input] { return input->value(); }, [input](double v) { input->setValue(v); }};
}

// The hours field of a duration.
NumericField durationField(const Form& form) {
    using Field = FormDurationInputCore::Field;
    const auto input = std::dynamic_pointer_cast<FormDurationInputCore>(form.viewFactory()->durationInput());
    return {input, [input](const QString& t) { input->fieldTextDidChange(Field::hours, t); },
            [input] { return input->text(Field::hours); }, [input] { return input->value(); },
            [input](double v) { input->setValue(v); }};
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

TEST(Form, textThatCannotBeReadHoldsTheDoneButtonBackAndClickingItNamesTheField) {
    const TestSupport::LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    DoneForm form;
    const NumericField rate = moneyField(form);
    rate.element->setLabel(QStringLiteral("Hourly rate"));
    rate.setValue(80);
    form.add(rate.element);
    form.addDone();
    double saved = -1;
    form.onDone = [&] { saved = rate.value(); };

    rate.type(QStringLiteral("abc"));
    EXPECT_TRUE(form.done->isHeldBack()) << "the window shows Done disabled";
    EXPECT_TRUE(form.done->enabled()) << "what the form itself asks of the button stays";
    EXPECT_FALSE(form.clickDone()) << "the last readable amount is not saved in place of the text";
    EXPECT_EQ(form.firstInvalidElement(), rate.element);
    const QString named = FormResource::localized("FormInvalidElementError").arg("Hourly rate");
    EXPECT_TRUE(named.contains("Hourly rate"));
    EXPECT_EQ(form.invalidElementError(), named);
    EXPECT_EQ(noticeTexts(form), QStringList{named}) << "the click is answered with the field's name";
    EXPECT_FALSE(form.clickDone());
    EXPECT_EQ(noticeTexts(form), QStringList{named}) << "a second try does not repeat the notice";
    EXPECT_EQ(rate.text(), "abc") << "what the user typed stays for them to mend";

    rate.type(QStringLiteral("95"));
    EXPECT_FALSE(form.done->isHeldBack());
    EXPECT_TRUE(noticeTexts(form).isEmpty()) << "the notice goes with its cause";
    EXPECT_TRUE(form.clickDone());
    EXPECT_EQ(saved, 95);
}

TEST(Form, anElementThatHoldsNoTextOfItsOwnNeverHoldsTheFormBack) {
    DoneForm form;
    form.add(input(form, "Name"));
    form.addDone();
    EXPECT_FALSE(form.done->isHeldBack());
    EXPECT_EQ(form.firstInvalidElement(), nullptr);
    EXPECT_EQ(form.invalidElementError(), std::nullopt);
    EXPECT_FALSE(form.refuseFinishing());
    EXPECT_TRUE(form.noticeElements().isEmpty());
    EXPECT_TRUE(form.clickDone());
}

TEST(Form, whatHoldsTheFormBackFollowsTheShownElementsAndTheValuesCodeWrites) {
    DoneForm form;
    const NumericField budget = numberField(form);
    form.add(budget.element);
    form.addDone();
    budget.type(QStringLiteral("NaN"));
    ASSERT_TRUE(form.done->isHeldBack());

    budget.element->setHidden(true);
    EXPECT_FALSE(form.done->isHeldBack()) << "a field the form hid is no part of what it finishes";
    budget.element->setHidden(false);
    EXPECT_TRUE(form.done->isHeldBack());

    budget.setValue(12);
    EXPECT_FALSE(form.done->isHeldBack()) << "a value written by the form replaces the text";

    budget.type(QStringLiteral("12abc"));
    form.remove(budget.element);
    EXPECT_FALSE(form.done->isHeldBack()) << "nor does a field that left the form";
    form.insert(budget.element, 0);
    EXPECT_TRUE(form.done->isHeldBack()) << "until it comes back";

    // A default button chosen later is held back at once; the one before is let go.
    const auto other = std::dynamic_pointer_cast<FormButtonCore>(form.viewFactory()->button());
    form.setDefaultButton(other);
    EXPECT_TRUE(other->isHeldBack());
    EXPECT_FALSE(form.done->isHeldBack());
}

TEST(Form, aDurationFieldOrEitherHalfOfADualElementHoldsTheFormBack) {
    using Field = FormDurationInputCore::Field;
    DoneForm form;
    const NumericField planned = durationField(form);
    planned.element->setLabel(QStringLiteral("Planned time"));
    const auto left = numberField(form), right = numberField(form);
    const auto pair = form.viewFactory()->dualInput(left.element, right.element);
    pair->setLabel(QStringLiteral("Range"));
    form.add(planned.element);
    form.add(pair);
    form.addDone();

    auto& duration = dynamic_cast<FormDurationInputCore&>(*planned.element);
    duration.fieldTextDidChange(Field::minutes, QStringLiteral("1e400"));
    EXPECT_FALSE(form.clickDone());
    EXPECT_EQ(form.invalidElementError(),
              FormResource::localized("FormInvalidElementError").arg("Planned time"));
    duration.fieldTextDidChange(Field::minutes, QStringLiteral("30"));
    EXPECT_TRUE(form.clickDone());

    right.type(QStringLiteral("inf"));
    EXPECT_TRUE(form.done->isHeldBack());
    EXPECT_EQ(form.firstInvalidElement(), pair);
    EXPECT_EQ(form.invalidElementError(), FormResource::localized("FormInvalidElementError").arg("Range"));
    right.type(QString());
    EXPECT_FALSE(form.done->isHeldBack()) << "an empty field reads 0, as it always did";
}

TEST(Form, refusingToFinishIsAskedByEveryOtherWayOfFinishing) {
    DoneForm form;
    const NumericField distance = distanceField(form);
    form.add(distance.element);
    form.addDone();
    form.setNeedsRender(false);
    EXPECT_FALSE(form.refuseFinishing());
    EXPECT_FALSE(form.needsRender());

    distance.type(QStringLiteral("far"));
    EXPECT_TRUE(form.refuseFinishing());
    EXPECT_TRUE(form.needsRender());
    EXPECT_EQ(noticeTexts(form), QStringList{FormResource::localized("FormInvalidUnnamedElementError")})
        << "a field without a label is still told of";
    EXPECT_EQ(form.finished, 0);

    form.removeNotices();
    form.addNotice(QStringLiteral("The form's own"), RGBColor());
    EXPECT_TRUE(form.refuseFinishing());
    EXPECT_EQ(noticeTexts(form).size(), 2);
    distance.type(QStringLiteral("5"));
    EXPECT_EQ(noticeTexts(form), QStringList{"The form's own"}) << "only its own notice goes";
}

TEST(Form, noTextThatReadsAsNoFiniteNumberFinishesAFormWhateverTheInput) {
    // What finishing sees after the user typed `text` into a field whose value was 7 (7 hours
    // for the duration): each value, or the form refuses to finish (and then the value is 7
    // and the text stays).
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    constexpr double kept = -1;
    const struct {
        const char* sentence;
        QLocale locale;
        const char* text;
        bool finishes;
        double number, money, metres, seconds;
    } cases[] = {
        {"NaN is no number", american, "NaN", false, kept, kept, kept, kept},
        {"nan in small letters neither", american, "nan", false, kept, kept, kept, kept},
        {"inf is no finite number", american, "inf", false, kept, kept, kept, kept},
        {"-inf neither", american, "-inf", false, kept, kept, kept, kept},
        {"Infinity neither", american, "Infinity", false, kept, kept, kept, kept},
        {"∞ neither", american, "∞", false, kept, kept, kept, kept},
        {"1e400 is too large for a double", american, "1e400", false, kept, kept, kept, kept},
        {"letters are no number", american, "abc", false, kept, kept, kept, kept},
        {"letters after the digits neither", american, "12abc", false, kept, kept, kept, kept},
        {"letters after the digits in German neither", german, "12abc", false, kept, kept, kept, kept},
        {"an empty field reads 0", american, "", true, 0, 0, 0, 0},
        {"blanks alone read 0", german, "  ", true, 0, 0, 0, 0},
        {"en_US: a decimal point", american, "12.5", true, 12.5, 12.5, 12.5 * 1609.344, 12.5 * 3600},
        {"de_DE: a decimal comma", german, "12,5", true, 12.5, 12.5, 12500, 12.5 * 3600},
    };
    const struct {
        const char* name;
        NumericField (*make)(const Form&);
        double written;
    } kinds[] = {{"number", numberField, 7},
                 {"money", moneyField, 7},
                 {"distance", distanceField, 7},
                 {"duration", durationField, 7 * 3600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const TestSupport::LocaleGuard locale(c.locale);
        const double expected[] = {c.number, c.money, c.metres, c.seconds};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(kinds[k].name);
            DoneForm form;
            const NumericField field = kinds[k].make(form);
            field.element->setLabel(QStringLiteral("Field"));
            field.setValue(kinds[k].written);
            form.add(field.element);
            form.addDone();
            double finishedWith = kept;
            form.onDone = [&] { finishedWith = field.value(); };

            field.type(QString::fromUtf8(c.text));
            EXPECT_EQ(form.clickDone(), c.finishes);
            if (c.finishes) {
                EXPECT_NEAR(finishedWith, expected[k], 1e-6);
            } else {
                EXPECT_EQ(field.value(), kinds[k].written) << "no NaN or infinity reaches the value";
                EXPECT_EQ(field.text(), QString::fromUtf8(c.text));
                EXPECT_EQ(form.noticeElements().size(), 1);
            }
        }
    }
}
