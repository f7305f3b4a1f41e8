#pragma once

#include "app/Classes/controls/ScreenViewController.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

// The window's subtitles as the screen announced them.
class SubtitleRecorder : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString& subtitle) override { subtitles.append(subtitle); }
    QStringList subtitles;
};
