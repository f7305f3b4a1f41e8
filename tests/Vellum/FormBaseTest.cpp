#include "FormTestSupport.h"

#include "Vellum/FormBase.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace FormTesting;

TEST(FormBase, aNewElementIsEnabledShownUnchangedAndEmpty) {
    const auto element = FormBase::make<FormBase>();
    EXPECT_EQ(element->form(), nullptr);
    EXPECT_FALSE(element->isHidden());
    EXPECT_TRUE(element->enabled());
    EXPECT_FALSE(element->hasChanges());
    EXPECT_EQ(element->label(), "");
    EXPECT_EQ(element->tag(), 0);
    EXPECT_EQ(element->detailElement(), nullptr);
    EXPECT_FALSE(element->valueChanged());
}

TEST(FormBase, idsAreUniqueWithinTheProcess) {
    QSet<QString> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(FormBase::make<FormBase>()->id());
    EXPECT_EQ(ids.size(), 1000);
}

TEST(FormBase, hidingAsksItsFormToRenderOnlyWhenTheValueChanges) {
    PlainForm form;
    const auto element = FormBase::make<FormBase>();
    form.add(element);
    EventCounter renders(form, Form::Event::internalNeedsRender);

    element->setHidden(false);
    EXPECT_EQ(renders.count, 0);
    element->setHidden(true);
    EXPECT_EQ(renders.count, 1);
    element->setHidden(true);
    EXPECT_EQ(renders.count, 1);

    // Without a form there is nobody to ask.
    const auto loose = FormBase::make<FormBase>();
    loose->setHidden(true);
    EXPECT_TRUE(loose->isHidden());
}

namespace {

// An element whose setup finds the subclass's fields in place.
class Probe : public FormBase {
public:
    explicit Probe(int value) : m_value(value) {}
    void setupViews() override {
        ++setups;
        seenValue = m_value;
    }
    int setups = 0;
    int seenValue = 0;

private:
    int m_value;
};

} // namespace

TEST(FormBase, makeSetsUpTheViewsOnceAfterTheSubclassIsBuilt) {
    const auto probe = FormBase::make<Probe>(42);
    EXPECT_EQ(probe->setups, 1);
    EXPECT_EQ(probe->seenValue, 42);
}
