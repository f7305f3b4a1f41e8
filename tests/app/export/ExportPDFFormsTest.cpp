#include "ExportFixture.h"

#include "app/Classes/export/ExportPDFColumnsForm.h"
#include "app/Classes/export/ExportPDFProjectReportForm.h"
#include "app/Classes/export/ExportPDFTimesheetForm.h"
#include "app/Classes/export/ExportPDFWorksheetForm.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/HeadlessFormViewFactory.h"

namespace {

template <class T> void change(T& element, const std::function<void(T&)>& set) {
    set(element);
    element.valueChanged()(element);
}

} // namespace

// The PDF options forms over the records filter of March 2024.
class ExportPDFFormsTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences());
        filter->setStartDate(at(2024, 3, 1));
        filter->setEndDate(at(2024, 3, 31, 23, 59, 59));
    }
    void TearDown() override {
        filter.reset();
        ExportFixture::TearDown();
    }
    ExportFormServices services() {
        return {*model, *filter, nullptr, nullptr, HeadlessFormViewFactory::shared()};
    }

    std::unique_ptr<RecordsFilterModel> filter;
};

TEST_F(ExportPDFFormsTest, TheFactoryMakesAFormForEveryPDFType) {
    ImportExportFormFactory factory(services());
    EXPECT_TRUE(std::dynamic_pointer_cast<ExportPDFTimesheetForm>(
        factory.optionsForm(ExportType{ExportType::Kind::pdf_Timesheet, {}})));
    EXPECT_TRUE(std::dynamic_pointer_cast<ExportPDFWorksheetForm>(
        factory.optionsForm(ExportType{ExportType::Kind::pdf_Worksheet, {}})));
    EXPECT_TRUE(std::dynamic_pointer_cast<ExportPDFProjectReportForm>(
        factory.optionsForm(ExportType{ExportType::Kind::pdf_ProjectReport, {}})));
}

TEST_F(ExportPDFFormsTest, OnlyProjectGroupingsOfferSeparateFilesAndATimeGroupingStoresThemOff) {
    preferences().setExportPDFGrouping(7);
    preferences().setExportCreateSeparatePDFs(true);
    ExportPDFTimesheetForm form(services());
    EXPECT_EQ(form.groupingElement().selectedIntValue(), 0) << "an unknown grouping reads as project time";
    EXPECT_FALSE(form.createSeparatePDFsElement().isHidden());
    EXPECT_EQ(form.fileName(), QStringLiteral("20240301-20240331"));

    change<FormElementDropDown>(form.groupingElement(), [](auto& e) { e.setSelectedIntValue(1); });
    EXPECT_FALSE(form.createSeparatePDFsElement().isHidden());
    EXPECT_TRUE(preferences().exportCreateSeparatePDFs());
    change<FormElementDropDown>(form.groupingElement(), [](auto& e) { e.setSelectedIntValue(4); });
    EXPECT_TRUE(form.createSeparatePDFsElement().isHidden());
    EXPECT_FALSE(preferences().exportCreateSeparatePDFs());
    EXPECT_EQ(preferences().exportPDFGrouping(), 4);

    change<FormElementFromToDatePicker>(form.startEndElement(), [](auto& e) { e.setToValue(std::nullopt); });
    EXPECT_TRUE(form.fileName().isEmpty());
}

TEST_F(ExportPDFFormsTest, TheColumnChoiceStoresTheBoxesThatAreOnAndAlwaysTheDate) {
    preferences().setExportPDFColumns(ExportPDFColumns::defaultColumns);
    ExportPDFTimesheetForm timeSheet(services());
    timeSheet.viewWillAppear();
    ExportPDFColumnsForm columns(preferences(), HeadlessFormViewFactory::shared());
    FormElementCheckBox& date = *columns.allCheckboxes().value(ExportPDFColumns::date);
    EXPECT_TRUE(date.value());
    change<FormElementCheckBox>(*columns.allCheckboxes().value(ExportPDFColumns::notes),
                                [](auto& e) { e.setValue(true); });
    EXPECT_EQ(preferences().exportPDFColumns(), 1503);
    for (const auto& box : columns.allCheckboxes()) {
        if (box.get() != &date)
            change<FormElementCheckBox>(*box, [](auto& e) { e.setValue(false); });
    }
    EXPECT_EQ(preferences().exportPDFColumns(), 2);
}

TEST_F(ExportPDFFormsTest, WorkSheetAndReportChoicesAreStoredAtOnce) {
    ExportPDFWorksheetForm workSheet(services());
    change<FormElementCheckBox>(workSheet.includeOvertimeElement(), [](auto& e) { e.setValue(true); });
    change<FormElementCheckBox>(workSheet.exportNonWorkingElement(), [](auto& e) { e.setValue(true); });
    EXPECT_TRUE(preferences().exportOvertime());
    EXPECT_TRUE(preferences().exportNonWorking());
    EXPECT_FALSE(preferences().exportIncludeNotes());

    {
        ExportPDFProjectReportForm report(services());
        EXPECT_FALSE(report.dateRangeElement().fromValue());
        change<FormElementDropDown>(report.displayElement(), [](auto& e) { e.setSelectedIntValue(1); });
        change<FormElementDropDown>(report.groupingElement(), [](auto& e) { e.setSelectedIntValue(2); });
        change<FormElementDropDown>(report.sortingElement(), [](auto& e) { e.setSelectedIntValue(1); });
    }
    ExportPDFProjectReportForm again(services());
    EXPECT_EQ(again.displayElement().selectedIntValue(), 1);
    EXPECT_EQ(again.groupingElement().selectedIntValue(), 2);
    EXPECT_EQ(again.sortingElement().selectedIntValue(), 1);
    EXPECT_EQ(again.projectsElement().selectedValue().value_or(QStringLiteral("x")), QString());
}
