#include "Plinth/JavaScript/JavaScriptPlugin.h"
#include "Plinth/JavaScript/JavaScriptBridge.h"

#include "Plinth/ErrorLogCapture.h"

#include <gtest/gtest.h>
#include <QtCore/QDateTime>
#include <QtCore/QObject>

namespace {

// A helper object as the plug-in manager hands them in: scripts call its invokable methods.
class Counter : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE int add(int amount) { return m_total += amount; }
    Q_INVOKABLE QVariantMap describe(const QString& name) const {
        return {{QStringLiteral("name"), name}, {QStringLiteral("total"), m_total}};
    }
    int total() const { return m_total; }

Q_SIGNALS:
    void changed();

private:
    int m_total = 0;
};

// An object whose declared properties scripts read and assign; `label` is read-only.
class Switch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool on READ on WRITE setOn)
    Q_PROPERTY(QString label READ label)
public:
    bool on() const { return m_on; }
    void setOn(bool on) {
        m_on = on;
        ++writes;
    }
    QString label() const { return QStringLiteral("lamp"); }

    int writes = 0;

private:
    bool m_on = false;
};

// A script object with properties, a method under a reserved word, and children it makes.
class Note : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QVariant due READ due WRITE setDue)
    Q_PROPERTY(int length READ length)
    Q_PROPERTY(QObject* copy READ copy)
public:
    explicit Note(QObject* parent = nullptr) : QObject(parent) { ++s_alive; }
    ~Note() override { --s_alive; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QVariant due() const { return m_due; }
    void setDue(const QVariant& due) { m_due = due; }
    int length() const { return int(m_title.size()); }
    // A new object for the script each time.
    QObject* copy() const {
        auto* note = new Note;
        note->m_title = m_title;
        return note;
    }
    Q_INVOKABLE void delete_() { m_title = QStringLiteral("deleted"); }
    Q_INVOKABLE QObject* child() { return new Note(this); }

    static inline int s_alive = 0;

private:
    QString m_title;
    QVariant m_due;
};

// An object that refuses some calls: scripts get an error, and the value stays.
class Vault : public QObject {
    Q_OBJECT
    Q_PROPERTY(int amount READ amount WRITE setAmount)
public:
    int amount() const { return m_amount; }
    void setAmount(int amount) {
        if (amount < 0) {
            JavaScriptBridge::throwError(QStringLiteral("no debts"));
            return;
        }
        m_amount = amount;
    }
    Q_INVOKABLE int withdraw(int amount) {
        if (amount > m_amount) {
            JavaScriptBridge::throwError(QStringLiteral("too little"));
            return 0;
        }
        return m_amount -= amount;
    }

private:
    int m_amount = 10;
};

JavaScriptPlugin makePlugin() {
    return JavaScriptPlugin(QStringLiteral("/nonexistent"),
                            {{QStringLiteral("Hello"), QStringLiteral("Hallo")}});
}

TEST(JavaScriptPlugin, parametersBecomeGlobals) {
    const auto result = makePlugin().execute(QStringLiteral("a + 1"), {{QStringLiteral("a"), 1}}, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toNumber(), 2);
}

TEST(JavaScriptPlugin, valuesCrossInBothDirections) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000000);
    const QVariantMap parameters{
        {QStringLiteral("when"), when},
        {QStringLiteral("record"),
         QVariantMap{{QStringLiteral("title"), QStringLiteral("Design")},
                     {QStringLiteral("tags"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}}},
        {QStringLiteral("none"), QVariant::fromValue(nullptr)}};
    const auto result = makePlugin().execute(
        QStringLiteral("({ time: when.getTime(), title: record.title, count: record.tags.length,"
                       "   isNull: none === null, back: new Date(5), list: [1, 'x', true] })"),
        parameters, {});
    ASSERT_TRUE(result);
    const QVariantMap map = result->toVariant().toMap();
    EXPECT_EQ(map.value(QStringLiteral("time")).toDouble(), 1700000000000.0);
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("Design"));
    EXPECT_EQ(map.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_TRUE(map.value(QStringLiteral("isNull")).toBool());
    EXPECT_EQ(map.value(QStringLiteral("back")).toDateTime().toMSecsSinceEpoch(), 5);
    EXPECT_EQ(map.value(QStringLiteral("list")).toList(), (QVariantList{1.0, QStringLiteral("x"), true}));
}

TEST(JavaScriptPlugin, helpersOfferTheirInvokableMethodsOnly) {
    Counter counter;
    const auto result = makePlugin().execute(
        QStringLiteral("counter.add(2); counter.add(3);"
                       "[typeof counter.changed, typeof counter.deleteLater, counter.describe('n').total]"),
        {}, {{QStringLiteral("counter"), QVariant::fromValue(static_cast<QObject*>(&counter))}});
    ASSERT_TRUE(result);
    EXPECT_EQ(counter.total(), 5);
    EXPECT_EQ(result->toVariant().toList(),
              (QVariantList{QStringLiteral("undefined"), QStringLiteral("undefined"), 5.0}));
}

TEST(JavaScriptPlugin, declaredPropertiesReadAndAssignWithTheTruthRules) {
    Switch lamp;
    const auto result = makePlugin().execute(
        QStringLiteral("const before = lamp.on; lamp.on = 'yes'; const after = lamp.on; lamp.on = 0;"
                       "lamp.label = 'x';"
                       "[before, after, lamp.on, lamp.label, typeof lamp.objectName]"),
        {}, {{QStringLiteral("lamp"), QVariant::fromValue(static_cast<QObject*>(&lamp))}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toVariant().toList(),
              (QVariantList{false, true, false, QStringLiteral("lamp"), QStringLiteral("undefined")}));
    EXPECT_EQ(lamp.writes, 2);
}

TEST(JavaScriptPlugin, propertiesReadAndWriteThroughToTheObject) {
    Note note;
    const auto result = makePlugin().execute(
        QStringLiteral("note.title = 'Plan'; note.length = 99; note.due = new Date(7);"
                       "var copy = note.copy; note.title = 'Other';"
                       "[note.length, copy.title, typeof note.objectName, note.copy === note.copy]"),
        {}, {{QStringLiteral("note"), QVariant::fromValue(static_cast<QObject*>(&note))}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toVariant().toList(),
              (QVariantList{5.0, QStringLiteral("Plan"), QStringLiteral("undefined"), false}))
        << "a property without a setter keeps its value; each read is a new object";
    EXPECT_EQ(note.title(), QStringLiteral("Other"));
    EXPECT_EQ(note.due().toDateTime().toMSecsSinceEpoch(), 7);

    makePlugin().execute(QStringLiteral("note.due = null; note.delete()"), {},
                         {{QStringLiteral("note"), QVariant::fromValue(static_cast<QObject*>(&note))}});
    EXPECT_EQ(note.due().metaType(), QMetaType::fromType<std::nullptr_t>());
    EXPECT_EQ(note.title(), QStringLiteral("deleted")) << "delete_ is offered as delete";
}

TEST(JavaScriptPlugin, aRefusedCallOrWriteThrowsIntoTheScriptAndTheNextOneRunsAsUsual) {
    Vault vault;
    // Outside a script's call nobody catches it, and no later call inherits it.
    JavaScriptBridge::throwError(QStringLiteral("stray"));
    const auto result = makePlugin().execute(
        QStringLiteral("var seen = [];"
                       "try { vault.withdraw(50); seen.push('paid'); } catch (e) { seen.push(String(e)); }"
                       "try { vault.amount = -1; seen.push('set'); } catch (e) { seen.push(String(e)); }"
                       "seen.push(vault.withdraw(4)); vault.amount = 7; seen.push(vault.amount); seen"),
        {}, {{QStringLiteral("vault"), QVariant::fromValue(static_cast<QObject*>(&vault))}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toVariant().toList(), (QVariantList{QStringLiteral("Error: too little"),
                                                          QStringLiteral("Error: no debts"), 6.0, 7.0}));
}

TEST(JavaScriptPlugin, objectsWithoutParentBelongToTheScriptAndOthersToTheirParent) {
    Note note;
    {
        const auto result = makePlugin().execute(
            QStringLiteral("for (var i = 0; i < 50; ++i) { note.copy; note.child(); } note.copy"), {},
            {{QStringLiteral("note"), QVariant::fromValue(static_cast<QObject*>(&note))}});
        ASSERT_TRUE(result);
        EXPECT_EQ(note.children().size(), 50);
    }
    EXPECT_EQ(Note::s_alive, 51) << "the copies went with the engine, the children stay with their parent";
}

TEST(JavaScriptPlugin, nativeFunctionsWorkAsConstructors) {
    ScriptFunction makeEntry{[](const QVariantList& arguments) {
        return QVariant(QVariantMap{{QStringLiteral("title"), arguments.value(0)}});
    }};
    const auto result =
        makePlugin().execute(QStringLiteral("new Entry('Call').title + '/' + Entry('Mail').title"), {},
                             {{QStringLiteral("Entry"), QVariant::fromValue(makeEntry)}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), QStringLiteral("Call/Mail"));
}

struct GlobalCase {
    const char* name;
    QVariantMap parameters;
    QVariantMap helpers;
    const char* script;
    const char* expected;
};

void PrintTo(const GlobalCase& c, std::ostream* os) {
    *os << c.name;
}

class JavaScriptPluginGlobals : public ::testing::TestWithParam<GlobalCase> {};

TEST_P(JavaScriptPluginGlobals, helpersWinOverUtilsAndUtilsOverParameters) {
    const GlobalCase& c = GetParam();
    const auto result = makePlugin().execute(QString::fromUtf8(c.script), c.parameters, c.helpers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, JavaScriptPluginGlobals,
                         ::testing::Values(GlobalCase{"ParameterNamedUtilsIsHidden",
                                                      {{QStringLiteral("utils"), 7}},
                                                      {},
                                                      "typeof utils.localize + ':' + utils.localize('Hello')",
                                                      "function:Hallo"},
                                           GlobalCase{"HelperNamedUtilsReplacesTheUtilities",
                                                      {},
                                                      {{QStringLiteral("utils"), QStringLiteral("mine")}},
                                                      "utils",
                                                      "mine"},
                                           GlobalCase{"HelperHidesParameterOfTheSameName",
                                                      {{QStringLiteral("x"), 1}},
                                                      {{QStringLiteral("x"), 2}},
                                                      "x",
                                                      "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JavaScriptPlugin, uncaughtErrorIsLoggedAndHandedToTheHandlerOnce) {
    ErrorLogCapture log;
    JavaScriptPlugin plugin = makePlugin();
    QStringList seen;
    plugin.setExceptionHandler([&seen](const ScriptValue& exception) {
        seen << exception.property(QStringLiteral("message")).toString();
    });

    const auto result = plugin.execute(QStringLiteral("var a = 1; throw new Error('x'); a = 2;"), {}, {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isUndefined());
    EXPECT_EQ(seen, QStringList{QStringLiteral("x")});
    const QStringList entries = log.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().endsWith(QStringLiteral(": Error: x"))) << entries.first().toStdString();
    EXPECT_TRUE(entries.first().contains(QStringLiteral("execute:"))) << entries.first().toStdString();
}

TEST(JavaScriptPlugin, withoutHandlerErrorsAreOnlyLoggedAndCaughtOnesNotAtAll) {
    ErrorLogCapture log;
    const JavaScriptPlugin plugin = makePlugin();
    plugin.execute(QStringLiteral("try { throw new Error('caught'); } catch (e) {}"), {}, {});
    plugin.execute(QStringLiteral("syntax error here("), {}, {});
    const QStringList entries = log.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().contains(QStringLiteral("SyntaxError"))) << entries.first().toStdString();
}

TEST(JavaScriptPlugin, handlerInForceAtTheStartOfTheRunIsCalled) {
    JavaScriptPlugin plugin = makePlugin();
    int first = 0;
    plugin.setExceptionHandler([&first](const ScriptValue&) { ++first; });
    const JavaScriptPlugin copy = plugin;
    plugin.setExceptionHandler({});
    copy.execute(QStringLiteral("throw 1"), {}, {});
    plugin.execute(QStringLiteral("throw 2"), {}, {});
    EXPECT_EQ(first, 1);
}

TEST(JavaScriptPlugin, runsShareNoGlobals) {
    const JavaScriptPlugin plugin = makePlugin();
    plugin.execute(QStringLiteral("var leaked = 1; globalThis.other = 2; Array.prototype.extra = 3;"), {},
                   {});
    const auto result =
        plugin.execute(QStringLiteral("[typeof leaked, typeof other, typeof [].extra].join()"), {}, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), QStringLiteral("undefined,undefined,undefined"));
}

TEST(JavaScriptPlugin, resultOutlivesTheRun) {
    std::optional<ScriptValue> kept;
    {
        const auto result = makePlugin().execute(QStringLiteral("({ nested: { list: [1, 2, 3] } })"), {}, {});
        ASSERT_TRUE(result);
        kept = result->property(QStringLiteral("nested")).property(QStringLiteral("list"));
    }
    EXPECT_TRUE(kept->isArray());
    EXPECT_EQ(kept->toString(), QStringLiteral("1,2,3"));
}

TEST(JavaScriptPlugin, sharedAndCircularObjectsConvertOnce) {
    // Forty levels that each refer twice to the level below, and an object that holds itself:
    // converted naively, the first would take 2^40 steps and the second would nest 64 deep.
    const auto result = makePlugin().execute(
        QStringLiteral("var level = { n: 7 }; for (var i = 0; i < 40; i++) level = { x: level, y: level };"
                       "var ring = { name: 'ring' }; ring.self = ring;"
                       "({ level: level, ring: ring })"),
        {}, {});
    ASSERT_TRUE(result);
    const QVariantMap map = result->toVariant().toMap();
    QVariant level = map.value(QStringLiteral("level"));
    for (int i = 0; i < 40; ++i)
        level = level.toMap().value(i % 2 ? QStringLiteral("x") : QStringLiteral("y"));
    EXPECT_EQ(level.toMap().value(QStringLiteral("n")).toInt(), 7);
    const QVariantMap ring = map.value(QStringLiteral("ring")).toMap();
    EXPECT_EQ(ring.value(QStringLiteral("name")).toString(), QStringLiteral("ring"));
    EXPECT_FALSE(ring.value(QStringLiteral("self")).isValid());
}

} // namespace

#include "JavaScriptPluginTest.moc"
