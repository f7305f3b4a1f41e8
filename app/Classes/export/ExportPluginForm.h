#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// Adopted by the options form of an export through a plug-in: the form runs its plug-in's
// script functions with its current values.
class ExportPluginForm {
public:
    // The script's result as text; none when the run did not start (the plug-in or its
    // script is missing) or the result has no text form. Called on the main thread.
    using Completion = std::function<void(const std::optional<QString>& result)>;

    virtual ~ExportPluginForm() = default;
    // The identifier of the form's plug-in; none when that plug-in is not installed.
    virtual std::optional<QString> exportPluginID() const = 0;
    // The plug-in's preview function, whose result is Markdown for the preview.
    virtual void runPreview(Completion completion) = 0;
    // The plug-in's main function, which does its own saving.
    virtual void runMain(Completion completion) = 0;
};
