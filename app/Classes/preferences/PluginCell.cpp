#include "app/Classes/preferences/PluginCell.h"

#include "Plinth/Localization.h"
#include "VellumWidgets/LargerButton.h"
#include "VellumWidgets/MarkdownLabel.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

QLabel* makeLabel(int pointSize, bool bold) {
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

PluginCell::PluginCell()
    : m_summaryLabel(makeLabel(11, false)), m_authorLabel(MarkdownLabel::make()),
      m_titleLabel(makeLabel(15, true)), m_iconView(new QLabel), m_updateButton(new LargerButton),
      m_removeButton(new LargerButton), m_stateContentView(new QHBoxLayout) {
    setupViews();
}

void PluginCell::setupViews() {
    setObjectName(QStringLiteral("PluginCell"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PluginCell { border: 0.5px solid palette(mid); border-radius: 8px;"
                                 " background: palette(base); }"));

    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setTextFormat(Qt::RichText);
    MarkdownLabel::setSmallFont(m_authorLabel, true);
    QObject::connect(m_authorLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        if (openLink)
            openLink(QUrl(link));
    });
    m_iconView->setFixedSize(24, 24);
    m_iconView->setScaledContents(true);
    m_removeButton->setFlat(true);

    auto* titleContentView = new QHBoxLayout;
    titleContentView->setSpacing(4);
    titleContentView->addWidget(m_iconView, 0, Qt::AlignVCenter);
    titleContentView->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    m_stateContentView->setAlignment(Qt::AlignLeft);

    auto* leftContentView = new QVBoxLayout;
    leftContentView->addLayout(titleContentView);
    leftContentView->addLayout(m_stateContentView);
    leftContentView->addWidget(m_summaryLabel);
    leftContentView->addWidget(m_authorLabel);

    auto* rightContentView = new QVBoxLayout;
    rightContentView->addWidget(m_updateButton, 0, Qt::AlignHCenter);
    rightContentView->addWidget(m_removeButton, 0, Qt::AlignHCenter);

    auto* mainContentView = new QHBoxLayout(this);
    mainContentView->setContentsMargins(20, 16, 20, 16);
    mainContentView->setSpacing(50);
    mainContentView->addLayout(leftContentView, 1);
    mainContentView->addLayout(rightContentView, 0);

    QObject::connect(m_updateButton, &QPushButton::clicked, this, [this] { installClicked(); });
    QObject::connect(m_removeButton, &QPushButton::clicked, this, [this] { uninstallClicked(); });
}

void PluginCell::configure(const PluginDefinition& availablePlugin,
                           const std::optional<PluginDefinition>& installedPlugin, bool showAuthor,
                           const QString& applicationVersion) {
    m_availablePlugin = availablePlugin;
    m_authorLabel->setVisible(showAuthor);
    const PluginDefinition& reference = installedPlugin ? *installedPlugin : availablePlugin;
    const bool compatible = reference.isCompatible(applicationVersion);

    m_iconView->clear();
    m_iconView->hide();
    const std::optional<QUrl>& icon = availablePlugin.icon;
    if (icon && (icon->scheme() == QLatin1String("https") || icon->scheme() == QLatin1String("http")) &&
        loadIcon) {
        m_iconView->show();
        QPointer<PluginCell> self(this);
        const QString id = availablePlugin.id;
        loadIcon(*icon, [self, id](const QByteArray& data) {
            // A row reused for another entry meanwhile keeps that entry's icon.
            if (!self || !self->m_availablePlugin || self->m_availablePlugin->id != id)
                return;
            QPixmap pixmap;
            if (pixmap.loadFromData(data))
                self->m_iconView->setPixmap(pixmap);
        });
    }

    const QColor faded = [this] {
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.5f);
        return color;
    }();
    m_titleLabel->setText(QStringLiteral("%1<span style=\"font-weight: normal; color: %2\"> v%3</span>")
                              .arg(availablePlugin.localizedName().toHtmlEscaped(),
                                   faded.name(QColor::HexArgb), reference.version.toHtmlEscaped()));
    MarkdownLabel::showMarkdown(m_authorLabel,
                                localized(QStringLiteral("PluginAuthor"))
                                    .arg(availablePlugin.author, availablePlugin.authorUrl.toString()));

    while (QLayoutItem* item = m_stateContentView->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const char* key :
         {availablePlugin.type == PluginDefinition::PluginType::exportType ? "PluginTypeExport"
                                                                           : "PluginTypeImport",
          compatible ? "PluginIsCompatible" : "PluginIsIncompatible"}) {
        auto* badge = new LargerButton;
        badge->setText(localized(QLatin1String(key)));
        QFont font = badge->font();
        font.setPointSize(11);
        badge->setFont(font);
        m_stateContentView->addWidget(badge);
    }

    m_summaryLabel->setText(availablePlugin.localizedSummary());

    if (!installedPlugin) {
        m_updateButton->setText(localized(availablePlugin.isBuiltIn.value_or(false)
                                              ? QStringLiteral("PluginInstructionsButton")
                                              : QStringLiteral("PluginInstallButton")));
        m_updateButton->setEnabled(true);
    } else if (installedPlugin->version == availablePlugin.version) {
        m_updateButton->setText(localized(QStringLiteral("PluginInstalledButton")));
        m_updateButton->setEnabled(false);
    } else {
        m_updateButton->setText(localized(QStringLiteral("PluginUpdateButton")).arg(availablePlugin.version));
        m_updateButton->setEnabled(true);
    }
    m_removeButton->setText(localized(QStringLiteral("PluginRemoveButton")));
    m_removeButton->setEnabled(installedPlugin.has_value());
}

QStringList PluginCell::badges() const {
    QStringList titles;
    for (int i = 0; i < m_stateContentView->count(); ++i) {
        if (const auto* badge = qobject_cast<QPushButton*>(m_stateContentView->itemAt(i)->widget()))
            titles.append(badge->text());
    }
    return titles;
}

void PluginCell::installClicked() {
    if (m_availablePlugin && installHandler)
        installHandler(*m_availablePlugin);
}

void PluginCell::uninstallClicked() {
    if (m_availablePlugin && uninstallHandler)
        uninstallHandler(*m_availablePlugin);
}
