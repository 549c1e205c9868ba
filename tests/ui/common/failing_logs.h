#pragma once
// Two logs no profile can load: an empty file and 4 KiB of random bytes (a fixed
// xorshift sequence, the same on every run).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace korvanta::ui::testing {

struct FailingLogs {
  QString empty;
  QString noise;
};

// Writes both into `folder`; a file that cannot be written fails the calling test.
inline bool writeFailingLogs(const QString& folder, FailingLogs& logs) {
  logs.empty = folder + "/empty.log";
  logs.noise = folder + "/noise.log";
  if (!QFile(logs.empty).open(QIODevice::WriteOnly)) return false;
  QFile f(logs.noise);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes(4096, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (char& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<char>(x & 0xFF);
  }
  return f.write(bytes) == bytes.size();
}

}  // namespace korvanta::ui::testing
