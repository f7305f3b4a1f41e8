#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/ObservedObject.h"

#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A note that logs what its observers heard: the title only on real changes, the body on
// every change.
class Note : public ObservedObject {
    VELT_ENTITY(Note)

public:
    void awakeFromInsert() override {
        ObservedObject::awakeFromInsert();
        setValue(QStringLiteral("uniqueID"), newUniqueIdentifier());
        // Written before the observers are set up: no one hears it.
        setValue(QStringLiteral("title"), QStringLiteral("untitled"));
        setupObservers();
    }

    QStringList heard;

protected:
    const ObserverTable& observerTable() const override {
        static const ObserverTable table =
            ObserverTable()
                .observe<Note>(QStringLiteral("title"),
                               [](Note& note, const QVariant& oldValue, const QVariant& newValue) {
                                   note.log(QStringLiteral("title"), oldValue, newValue);
                               })
                .observeEveryChange<Note>(QStringLiteral("body"),
                                          [](Note& note, const QVariant& oldValue, const QVariant& newValue) {
                                              note.log(QStringLiteral("body"), oldValue, newValue);
                                          });
        return table;
    }

    void log(const QString& key, const QVariant& oldValue, const QVariant& newValue) {
        heard.append(key + QLatin1Char(' ') + oldValue.toString() + QStringLiteral(">") +
                     newValue.toString());
    }
};

// Its observers of the title run after the note's.
class Memo : public Note {
    VELT_ENTITY(Memo)

protected:
    const ObserverTable& observerTable() const override {
        static const ObserverTable table =
            ObserverTable(Note::observerTable())
                .observe<Memo>(QStringLiteral("title"), [](Memo& memo, const QVariant&, const QVariant&) {
                    memo.heard.append(QStringLiteral("memo"));
                });
        return table;
    }
};

// The same entities with their keys in another order, so that each key has another index.
std::shared_ptr<ObjectModel> makeModel(bool reordered) {
    auto model = std::make_shared<ObjectModel>(QStringLiteral("Notes"), 1);
    EntityDescription& note = model->addEntity<Note>();
    const QStringList keys = reordered ? QStringList{"pinned", "body", "title", "uniqueID"}
                                       : QStringList{"uniqueID", "title", "body", "pinned"};
    for (const QString& key : keys)
        note.attribute(key, AttributeType::string);
    model->addEntity<Memo>(Note::entityName());
    return model;
}

struct NoteStore {
    explicit NoteStore(bool reordered) {
        store = ObjectStore::open(folder.path() + QStringLiteral("/notes.data"), makeModel(reordered));
        if (store)
            context = std::make_unique<ObjectContext>(store, ObjectContext::ConcurrencyType::mainQueue);
    }

    QTemporaryDir folder;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ObjectContext> context;
};

} // namespace

TEST(ObserverTableTest, EachLayoutOfTheKeysRunsTheObserversOfTheKeyWritten) {
    for (const bool reordered : {false, true}) {
        SCOPED_TRACE(reordered ? "reordered keys" : "keys in first order");
        NoteStore notes(reordered);
        ASSERT_TRUE(notes.context);
        auto* note = static_cast<Note*>(notes.context->insertObject(Note::entityName()));
        EXPECT_TRUE(note->heard.isEmpty());

        note->setValue(QStringLiteral("title"), QStringLiteral("a"));
        note->setValue(QStringLiteral("title"), QStringLiteral("a"));
        note->setValue(QStringLiteral("body"), QStringLiteral("b"));
        note->setValue(QStringLiteral("pinned"), QStringLiteral("yes"));
        // Silenced, the title's observer is quiet and the body's still hears the change.
        note->writeSilently([note] {
            note->setValue(QStringLiteral("title"), QStringLiteral("c"));
            note->setValue(QStringLiteral("body"), QStringLiteral("d"));
        });
        EXPECT_EQ(note->heard, (QStringList{"title untitled>a", "body >b", "body b>d"}));
    }
}

TEST(ObserverTableTest, ASubclassHearsAKeyAfterItsBaseClassAndSetsUpOnce) {
    NoteStore notes(false);
    ASSERT_TRUE(notes.context);
    auto* memo = static_cast<Memo*>(notes.context->insertObject(Memo::entityName()));
    memo->setupObservers();
    memo->setValue(QStringLiteral("title"), QStringLiteral("a"));
    EXPECT_EQ(memo->heard, (QStringList{"title untitled>a", "memo"}));
}

TEST(ObserverTableTest, AQuietFillIsHeardOnceForEachKeyItChangedFromTheValueBefore) {
    NoteStore notes(false);
    ASSERT_TRUE(notes.context);
    auto* memo = static_cast<Memo*>(notes.context->insertObject(Memo::entityName()));
    memo->fillQuietly([memo] {
        memo->setValue(QStringLiteral("title"), QStringLiteral("a"));
        memo->setValue(QStringLiteral("title"), QStringLiteral("b"));
        memo->setValue(QStringLiteral("body"), QStringLiteral("c"));
        memo->setValue(QStringLiteral("body"), QVariant());
        memo->setValue(QStringLiteral("pinned"), QStringLiteral("yes"));
        EXPECT_TRUE(memo->heard.isEmpty());
        // Silenced writes are heard as anywhere else: the body's observer hears them at once.
        memo->writeSilently([memo] {
            memo->setValue(QStringLiteral("pinned"), QStringLiteral("no"));
            memo->setValue(QStringLiteral("body"), QStringLiteral("e"));
        });
        EXPECT_EQ(memo->heard, QStringList{"body >e"});
        memo->setValue(QStringLiteral("body"), QVariant());
    });
    // The body ends as it began, which is no change to hear.
    EXPECT_EQ(memo->heard, (QStringList{"body >e", "title untitled>b", "memo"}));

    memo->setValue(QStringLiteral("title"), QStringLiteral("d"));
    EXPECT_EQ(memo->heard.last(), QStringLiteral("memo"));
    EXPECT_EQ(memo->heard.size(), 5);
}
