// The one set of precompiled headers that the library, the application, the tests,
// the benchmarks and the fuzz targets share (cmake/TovalenBuildSpeed.cmake). Only
// headers of Qt Core and Qt Gui, which every target links: the library stays unaware
// of widgets, and GCC refuses a precompiled header in a compile that lacks one of the
// defines it was built with, such as another Qt module's. A header belongs here when
// many translation units include it and it rarely changes.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
