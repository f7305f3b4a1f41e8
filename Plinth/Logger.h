#pragma once

#include <QtCore/QString>

// Error log entry point. Writes only when the caller asks for the file log and the
// user switched logging on; there are no levels and no console output.
struct Logger {
    // `file` is the caller's source path, `function` its function name; everything from
    // the first "(" to the last ")" of `function` is dropped.
    static void log(const QString& message, const char* file, const char* function, int line, bool logToFile);
};

// Logs `message` to the file log with the calling file, function and line.
#define LOG_TO_FILE(message) ::Logger::log((message), __FILE__, __func__, __LINE__, true)

// Owns the log folder, the switch, the daily files and their clean-up.
class FileErrorLogger {
public:
    static QString logPath();
    static bool isEnabled();
    // Writing false deletes every log file, also when logging was already off.
    static void setEnabled(bool enabled);

    // Remembers the folder, creates it when missing, and deletes logs older than seven days.
    static void configureWithLogURL(const QString& logPath);
    // Appends "<UTC time>: <content>" to today's file (named by the local date).
    static void writeToLogFile(const QString& content);
    // Deletes every item of the log folder created more than `untilTime` seconds ago; 0 deletes all.
    static void cleanUpLogFiles(double untilTime);

    // Undoes configure for tests: no folder, logging off, nothing deleted.
    static void resetForTesting();
};
