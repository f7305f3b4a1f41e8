#include "PluginFormFixture.h"

#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/plugins/ExportViaPluginForm.h"
#include "app/Classes/plugins/InstalledExportPlugins.h"

#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"

// The export type list of a plug-in's export form, over an installed export plug-in "demo"
// named by its texts and an installed import plug-in.
class ExportViaPluginFormTest : public PluginFormFixture {
protected:
    void SetUp() override {
        PluginFormFixture::SetUp();
        install(QJsonArray{QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}}},
                "function noop() {}", {{"PluginName", "Demo export"}});
        QJsonObject importer = PluginTestSupport::manifest("importer");
        importer.insert("type", "import");
        install(QJsonArray{}, "function noop() {}", {}, importer);
        catalogue =
            std::make_unique<InstalledExportPlugins>(PluginManager(pluginFolder, client.get()), client.get(),
                                                     scripts, nullptr, QStringLiteral("3.2.1"));
    }
    void TearDown() override {
        exportForm.reset();
        catalogue.reset();
        PluginFormFixture::TearDown();
    }
    ExportViaPluginForm& openExport() {
        ExportFormServices services{*model, *filter, nullptr, catalogue.get(),
                                    HeadlessFormViewFactory::shared()};
        exportForm = std::dynamic_pointer_cast<ExportViaPluginForm>(catalogue->optionsForm("demo", services));
        return *exportForm;
    }
    // The kinds of the form's first elements: "type", "line" or the label of anything else.
    QStringList top(int count) const {
        QStringList kinds;
        for (const auto& element : exportForm->elements().mid(0, count)) {
            if (element == exportForm->typeElement())
                kinds << "type";
            else if (element == exportForm->separator())
                kinds << "line";
            else
                kinds << element->label();
        }
        return kinds;
    }

    std::unique_ptr<InstalledExportPlugins> catalogue;
    std::shared_ptr<ExportViaPluginForm> exportForm;
};

TEST_F(ExportViaPluginFormTest, theTypeListNamesTheExportPluginsAndChoosingOneShowsItsForm) {
    ExportViaPluginForm& form = openExport();
    ASSERT_TRUE(form.plugin());
    QStringList names;
    for (const FormItem& item : form.typeElement()->items()) {
        if (item.value() == "demo" || item.value() == "importer")
            names << item.name();
    }
    EXPECT_EQ(names, QStringList{"Demo export"});

    std::shared_ptr<Form> replacement;
    QObject receiver;
    form.addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { replacement = Form::formFrom(data); },
        Form::Event::replaceForm);
    form.typeElement()->setSelectedValue(QStringLiteral("demo"));
    form.typeElement()->valueChanged()(*form.typeElement());
    auto chosen = std::dynamic_pointer_cast<ExportViaPluginForm>(replacement);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->plugin()->id, "demo");
    EXPECT_EQ(model->localPreferences().exportDocumentType(), "demo");
}

TEST_F(ExportViaPluginFormTest, everyBuildKeepsOneTypeListAndOneLineAboveThePluginsElements) {
    openExport();
    for (int build = 0; build < 2; ++build) {
        if (build)
            exportForm->buildFormElements();
        // The two status hints stand between the line and the plug-in's elements.
        EXPECT_EQ(top(5), (QStringList{"type", "line", "", "", "N"})) << "build " << build;
        int typeLists = 0;
        for (const auto& element : exportForm->elements())
            typeLists += std::dynamic_pointer_cast<FormElementDropDown>(element) != nullptr;
        EXPECT_EQ(typeLists, 1);
    }
}

TEST_F(ExportViaPluginFormTest, aPluginThatIsNotInstalledStillOffersTheTypeList) {
    ExportFormServices services{*model, *filter, nullptr, catalogue.get(), HeadlessFormViewFactory::shared()};
    exportForm = std::dynamic_pointer_cast<ExportViaPluginForm>(catalogue->optionsForm("gone", services));
    ASSERT_TRUE(exportForm);
    EXPECT_FALSE(exportForm->plugin());
    EXPECT_EQ(top(3), (QStringList{"type", "line"}));
}
