#include "app/Classes/plugins/PluginFormDefinition.h"
#include "app/Classes/plugins/PluginDefinition.h"

#include "PluginTestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace PluginTestSupport;
using Type = PluginFormDefinition::FormDefinitionType;

struct FormCase {
    const char* sentence;
    const char* file; // nullptr: no form file
    int elements;
    bool logged;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginFormFiles : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(logs.path());
        FileErrorLogger::setEnabled(true);
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QTemporaryDir logs;
    QTemporaryDir folder;
};

TEST_P(PluginFormFiles, aFormFileDecodesWholeOrEmptiesTheFormWithOneLogLine) {
    if (GetParam().file)
        writeFile(QDir(folder.path()).filePath("form.json"), GetParam().file);
    QString error;
    auto plugin = PluginDefinition::decode(QJsonDocument(manifest()).toJson(), &error);
    ASSERT_TRUE(plugin);
    plugin->installedFolder = folder.path();

    EXPECT_EQ(plugin->resolvedFormElements().size(), GetParam().elements);
    const QStringList lines = logLines(logs.path());
    ASSERT_EQ(lines.size(), GetParam().logged ? 1 : 0);
    if (GetParam().logged) {
        EXPECT_TRUE(lines.first().contains("resolvedFormElements")) << lines.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginFormFiles,
    ::testing::Values(
        FormCase{"no form file is no error", nullptr, 0, false},
        FormCase{"an empty list is no error", "[]", 0, false},
        FormCase{"a separator needs only id, type and name", R"j([{"id":"s","type":"separator","name":""}])j",
                 1, false},
        FormCase{"every kind and optional key decodes",
                 R"j([{"id":"a","type":"dropdown","name":"N","placeholder":"P","value":"v",
                      "values":[{"x":"X"},{"":""}],"valueFunction":"f()","valueFunctionReloadable":true,
                      "persist":false,"actionFunction":"g()"},
                     {"id":"b","type":"securetext","name":"N"},{"id":"c","type":"checkbox","name":"N"},
                     {"id":"d","type":"hint","name":"N"},{"id":"e","type":"date","name":"N"},
                     {"id":"f","type":"daterange","name":"N"},{"id":"g","type":"teammembers","name":"N"},
                     {"id":"h","type":"tasks","name":"N"},{"id":"i","type":"number","name":"N"},
                     {"id":"j","type":"button","name":"N"},{"id":"k","type":"text","name":"N","value":null}])j",
                 11, false},
        FormCase{"a kind with a capital letter empties the form",
                 R"j([{"id":"a","type":"text","name":"N"},{"id":"b","type":"Checkbox","name":"N"}])j", 0,
                 true},
        FormCase{"persist given as a text empties the form",
                 R"j([{"id":"a","type":"text","name":"N","persist":"yes"}])j", 0, true},
        FormCase{"values as a list of texts empty the form",
                 R"j([{"id":"a","type":"dropdown","name":"N","values":["x"]}])j", 0, true},
        FormCase{"a missing name empties the form", R"j([{"id":"a","type":"text"}])j", 0, true},
        FormCase{"an object instead of a list empties the form", R"j({"id":"a","type":"text","name":"N"})j",
                 0, true},
        FormCase{"text that is no JSON empties the form", "[{", 0, true}));

TEST(PluginFormDefinition, optionalsKeepAbsentApartFromEmptyAndFalse) {
    QString error;
    const auto decoded = PluginFormDefinition::decodeList(
        R"j([{"id":"a","type":"dropdown","name":"N"},{"id":"a","type":"dropdown","name":"N","values":[],
             "valueFunctionReloadable":false}])j",
        &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    const PluginFormDefinition& bare = decoded->at(0);
    const PluginFormDefinition& empty = decoded->at(1);
    EXPECT_EQ(bare.type, Type::dropdown);
    EXPECT_FALSE(bare.values);
    EXPECT_FALSE(bare.valueFunctionReloadable);
    ASSERT_TRUE(empty.values);
    EXPECT_TRUE(empty.values->isEmpty());
    EXPECT_EQ(empty.valueFunctionReloadable, false);
    EXPECT_NE(bare, empty);
}

TEST(PluginFormDefinition, identicalEntriesAreOneKeyAndTablesCompareAsSetsOfPairs) {
    QString error;
    const auto decoded = PluginFormDefinition::decodeList(
        R"j([{"id":"a","type":"dropdown","name":"N","values":[{"x":"X","y":"Y"}]},
            {"id":"a","type":"dropdown","name":"N","values":[{"y":"Y","x":"X"}]},
            {"id":"a","type":"dropdown","name":"N","values":[{"x":"Y","y":"X"}]},
            {"id":"a","type":"dropdown","name":"N","placeholder":""}])j",
        &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_EQ(decoded->at(0), decoded->at(1));
    EXPECT_EQ(qHash(decoded->at(0)), qHash(decoded->at(1)));
    EXPECT_NE(decoded->at(0), decoded->at(2)) << "swapped values are other pairs";
    QSet<PluginFormDefinition> keys(decoded->begin(), decoded->end());
    EXPECT_EQ(keys.size(), 3);
}

} // namespace
