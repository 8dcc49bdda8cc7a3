#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace tovalen::test {

// Compares rendered text with a file under tests/kit/render/golden. With
// TOVALEN_UPDATE_GOLDEN=1 the file is rewritten instead; every rewritten file is
// read through by hand before it is committed.
inline void expectGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(TOVALEN_RENDER_GOLDEN "/") + name;
    if (qEnvironmentVariableIntValue("TOVALEN_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "golden file " << path.toStdString();
}

} // namespace tovalen::test
