#pragma once

#include <QMainWindow>

namespace tovalen {

// The application's first window until document windows take its place.
class StartWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);
};

} // namespace tovalen
