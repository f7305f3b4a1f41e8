#include "app/Classes/shell/StoreErrorMessage.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/VeltObjectModel.h"

#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreError.h"

#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther;
constexpr auto readableByAll = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;

// The data folder of a user who starts the program, in a folder of the test's own.
class StoreErrorMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(folder()));
        for (const QString& path : {home.path(), home.filePath(QStringLiteral("data"))})
            ASSERT_TRUE(QFile::setPermissions(path, readableByAll | QFile::WriteOwner));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previous); }

    QString folder() const { return home.filePath(QStringLiteral("data/Velt3")); }
    QString store() const { return folder() + QStringLiteral("/Velt3.data"); }

    // The program's store with its tables, closed.
    bool makeStore() const { return ObjectStore::open(store(), makeVeltObjectModel()) != nullptr; }
    bool run(const QString& sql) const {
        SqliteConnection connection;
        return connection.open(store()) && connection.execute(sql);
    }

    // Loads the store as the program's start does, in a process of a user who is not root
    // (root may write anything): the error it reports.
    StoreError errorAtStart() const {
        int channel[2];
        EXPECT_EQ(pipe(channel), 0);
        const std::shared_ptr<ObjectModel> model = makeVeltObjectModel();
        const pid_t child = fork();
        if (child == 0) {
            alarm(60);
            close(channel[0]);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            CoreDataCoordinator coordinator(model);
            QObject receiver;
            StoreError error;
            coordinator.addObserver(
                &receiver,
                [&error](EventProtocol*, const QVariant& data) { error = data.value<StoreError>(); },
                CoreDataCoordinator::Event::databaseError);
            coordinator.setupCoreDataStack({});
            const QByteArray answer = QByteArray::number(int(error.code)) + '\n' + error.path.toUtf8() +
                                      '\n' + error.message.toUtf8();
            const bool written =
                write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
            _exit(written ? 0 : 2);
        }
        close(channel[1]);
        QByteArray answer;
        char buffer[4096];
        for (ssize_t read = 0; (read = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, read);
        close(channel[0]);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "2: no answer written, 3: could not leave root, else ended by a signal";
        const QList<QByteArray> parts = answer.split('\n');
        StoreError error;
        if (parts.size() >= 3) {
            error.code = StoreError::Code(parts[0].toInt());
            error.path = QString::fromUtf8(parts[1]);
            error.message = QString::fromUtf8(answer.mid(parts[0].size() + parts[1].size() + 2));
        }
        return error;
    }

    QTemporaryDir home;
    QByteArray previous;
};

} // namespace

TEST_F(StoreErrorMessageTest, aStoreThatCannotBeOpenedAtStartIsNamedWithWhatTheUserCanDo) {
    struct Case {
        const char* sentence;
        // Makes the failure in the data folder; answers whether it could.
        std::function<bool()> make;
        // What the message tells the user to do.
        QString action;
    };
    const Case cases[] = {
        {"a data folder the user may not write, before there is any data",
         [&] { return QFile::setPermissions(folder(), readableByAll); },
         QStringLiteral("chmod u+w \"") + folder()},
        {"a data folder the user may not write, with the data in it",
         [&] {
             return makeStore() && QFile::setPermissions(store(), everyone) &&
                    QFile::setPermissions(folder(), readableByAll);
         },
         QStringLiteral("chmod u+w \"") + folder()},
        {"a data file the user may not write",
         [&] {
             return makeStore() && QFile::setPermissions(folder(), everyone) &&
                    QFile::setPermissions(store(), QFile::ReadOwner | QFile::ReadOther);
         },
         QStringLiteral("chmod u+w \"") + store()},
        {"a database of another program",
         [&] {
             return run(QStringLiteral("CREATE TABLE people (name TEXT)")) &&
                    QFile::setPermissions(folder(), everyone) && QFile::setPermissions(store(), everyone);
         },
         QStringLiteral("Move it to another folder")},
        {"the data of a newer version",
         [&] {
             return makeStore() &&
                    run(QStringLiteral("UPDATE meta SET value = '999' WHERE key = 'model_version'")) &&
                    QFile::setPermissions(folder(), everyone) && QFile::setPermissions(store(), everyone);
         },
         QStringLiteral("newer version")},
        {"a damaged data file",
         [&] {
             if (!makeStore())
                 return false;
             // The table of tables on the first page, past the file's header.
             QFile file(store());
             return file.open(QIODevice::ReadWrite) && file.seek(100) &&
                    file.write(QByteArray(400, '\xff')) == 400 && QFile::setPermissions(folder(), everyone) &&
                    QFile::setPermissions(store(), everyone);
         },
         QStringLiteral("backup")},
        {"a file that is no database at all",
         [&] {
             return TestSupport::writeFile(store(), QByteArray(4096, 'x')) &&
                    QFile::setPermissions(folder(), everyone) && QFile::setPermissions(store(), everyone);
         },
         QStringLiteral("backup")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        ASSERT_TRUE(QFile::setPermissions(folder(), everyone));
        for (const QString& name : QDir(folder()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder() + QLatin1Char('/') + name));
        ASSERT_TRUE(c.make());

        const StoreError error = errorAtStart();
        ASSERT_TRUE(error.isError()) << "the store opened";
        const QString message = StoreErrorMessage::text(error);
        EXPECT_TRUE(message.contains(store())) << message.toStdString();
        EXPECT_TRUE(message.contains(c.action)) << message.toStdString();
    }
}
