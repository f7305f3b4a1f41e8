#include "app/Classes/shell/CommandLine.h"

#include "app/Classes/shell/DetachedDialogManager.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"

namespace {
constexpr int kUsageError = 2;
}

QString CommandLine::hotkeyOption() {
    return QStringLiteral("--hotkey");
}

std::optional<QString> CommandLine::hotkeyName(const QStringList& arguments) {
    const qsizetype index = arguments.indexOf(hotkeyOption());
    if (index < 0)
        return std::nullopt;
    return arguments.value(index + 1);
}

std::optional<int> CommandLine::answer(const QStringList& arguments, QTextStream& out) {
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            out << localized(QStringLiteral("CommandLineUsage")) << '\n';
            out.flush();
            return 0;
        }
        if (argument == QLatin1String("--version")) {
            out << "Velt3 " << BundleVersionString() << '\n';
            out.flush();
            return 0;
        }
        if (argument == hotkeyOption()) {
            const QString name = arguments.value(index + 1);
            if (!DetachedDialogManager::actionFromCommandName(name)) {
                out << localized(QStringLiteral("CommandLineUnknownHotkey"))
                           .arg(name, DetachedDialogManager::commandNames().join(QStringLiteral(", ")))
                    << '\n';
                out.flush();
                return kUsageError;
            }
            ++index;
        }
    }
    return std::nullopt;
}
