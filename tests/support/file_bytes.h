#pragma once
// Whole-file helpers of the test programs.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The UTF-8 byte-order mark.
inline const QByteArray Bom("\xEF\xBB\xBF");

// The file's bytes; "<missing>" when it cannot be read, so that a file expected empty
// is told from one that is not there.
inline QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the file whole; the test fails when it cannot.
inline void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << fileName.toStdString();
}
