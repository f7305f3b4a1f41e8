#pragma once

#include "ChartGeometryFixture.h"

#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

// Charts on the offscreen platform with the shared formatters in euros: lays them out,
// paints them and points at them.
class ChartViewFixture : public ChartGeometryFixture {
protected:
    void SetUp() override {
        ChartGeometryFixture::SetUp();
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
    }
    void TearDown() override {
        ModelEnvironment::setFormatter(nullptr);
        ChartGeometryFixture::TearDown();
    }

    // Runs the layout a chart asked for, and those its subviews ask for on the way.
    static void layOut(PlatformView& view) {
        view.setViewNeedsLayout(true);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    static QImage paint(QWidget& view) {
        QImage image = view.grab().toImage();
        return image.scaled(view.size());
    }
    static void mouse(QWidget& view, QEvent::Type type, const QPointF& position,
                      Qt::MouseButton button = Qt::NoButton) {
        QMouseEvent event(type, position, view.mapToGlobal(position), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    WorldFormatter formatter;
};
