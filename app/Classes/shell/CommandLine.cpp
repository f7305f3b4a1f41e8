#include "app/Classes/shell/CommandLine.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"

std::optional<int> CommandLine::answer(const QStringList& arguments, QTextStream& out) {
    for (const QString& argument : arguments) {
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
    }
    return std::nullopt;
}
