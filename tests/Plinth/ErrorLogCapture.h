#pragma once

#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

// Switches the error log on into a temporary folder for the life of the capture and reads
// back what was written, one entry a line with the time stamp taken off.
class ErrorLogCapture {
public:
    ErrorLogCapture() {
        FileErrorLogger::configureWithLogURL(m_folder.path());
        FileErrorLogger::setEnabled(true);
    }
    ~ErrorLogCapture() { FileErrorLogger::resetForTesting(); }

    QStringList entries() const {
        QStringList result;
        const QStringList files = QDir(m_folder.path()).entryList(QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile file(QDir(m_folder.path()).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines =
                QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines)
                result << line.section(QStringLiteral(" +0000: "), 1);
        }
        return result;
    }

private:
    QTemporaryDir m_folder;
};
