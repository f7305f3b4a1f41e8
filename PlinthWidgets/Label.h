#pragma once

class QLabel;
class QWidget;

// A read-only text label: no background, left-aligned, wrapping at words, any number of lines.
QLabel* makeLabel(QWidget* parent = nullptr);
