#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <memory>
#include <optional>

class Form;
class FormElement;

// The part of a form's rendering that needs no display: which notices and elements are
// placed, which title is shown, and how the focusable views are chained for Tab. Every
// renderer, with widgets or without, goes through it.
class FormRenderPass {
public:
    // Normal: title, notices and elements in one view. Sticky headers: the title with the
    // default and cancel buttons stays fixed above the scrolling notices and elements.
    enum class RenderMode { normal = 0, stickyHeaders = 1 };

    struct Plan {
        QList<std::shared_ptr<FormElement>> renderedElements;
        // Notices are shown: scroll to the top so that they are in sight.
        bool scrollToTop = false;
        // The form has no elements: the content stays empty, without title and notices.
        bool isEmpty = false;
        // The title line's text: the form's title, or "Back" for an untitled form shown with
        // back navigation; none for no title line.
        std::optional<QString> titleText;
        // Shown under the title line, only when there is one.
        std::optional<QString> subtitle;
    };

    // Nothing when the form does not need rendering; otherwise marks it rendered (without an
    // event) and answers what to show. A disabled form's notices and elements, hidden ones too,
    // are disabled with their detail controls on the way.
    static std::optional<Plan> begin(Form& form, RenderMode mode, bool showBackNavigation);

    // The (view, next key view) links that close the Tab loop through `content`: content to the
    // first responder unless content already has a next key view, each responder to the next,
    // the last back to content.
    static QList<QPair<QObject*, QObject*>> keyViewLinks(QObject* content, bool contentHasNextKeyView,
                                                         const QList<QObject*>& responders);
};
