// SPDX-License-Identifier: MIT
#include "window/common/output_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "storage/atomic_file.h"

namespace tilewise {

QStringList OutputModuleCandidates() {
  const QString self = QCoreApplication::applicationDirPath();
  const QString file = QString::fromLatin1(kOutputModuleFile);
  QStringList candidates{QDir::cleanPath(self + QStringLiteral("/../libexec/tilewise/") + file),
                         QDir::cleanPath(self + QLatin1Char('/') + file)};
#ifdef TILEWISE_BUILD_DIR
  // Only a program inside the build tree looks there; an installed one never does.
  const QString build = QDir::cleanPath(QStringLiteral(TILEWISE_BUILD_DIR));
  if (QDir::cleanPath(self).startsWith(build + QLatin1Char('/'))) {
    candidates.append(QDir::cleanPath(QStringLiteral(TILEWISE_OUTPUT_MODULE_DIR "/") + file));
  }
#endif
  return candidates;
}

const OutputModule* LoadOutputModuleFrom(const QStringList& candidates, QString* error) {
  QStringList reasons;
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) {
      reasons.append(QStringLiteral("%1: no such file").arg(path));
      continue;
    }
    // Kept loaded for the rest of the run: the library is never unloaded.
    QLibrary library(path);
    if (!library.load()) {
      reasons.append(library.errorString());
      continue;
    }
    const auto entry = reinterpret_cast<OutputModuleEntry>(library.resolve(kOutputModuleEntry));
    if (!entry) {
      reasons.append(QStringLiteral("%1: not a module of this version of Tilewise").arg(path));
      continue;
    }
    if (const OutputModule* module = entry(StreamsWaitForReader())) return module;
    reasons.append(QStringLiteral("%1: the module did not start").arg(path));
  }
  if (error) {
    *error =
        candidates.isEmpty()
            ? QStringLiteral("no place to look for %1").arg(QString::fromLatin1(kOutputModuleFile))
            : reasons.join(QLatin1Char('\n'));
  }
  return nullptr;
}

const OutputModule* Output(QString* error) {
  static const OutputModule* loaded = nullptr;
  if (!loaded) loaded = LoadOutputModuleFrom(OutputModuleCandidates(), error);
  return loaded;
}

QString OutputUnavailable(const QString& reason) {
  return QStringLiteral(
             "Printing, exporting and reports are not available: the module %1 could not be "
             "loaded. Reinstalling Tilewise should restore it.\n%2")
      .arg(QString::fromLatin1(kOutputModuleFile), reason);
}

}  // namespace tilewise
