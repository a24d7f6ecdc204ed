/*
 * Sets up the engine in two nested steps that stop at the first failure, log it and return it as a
 * status. initializeAnalyzer stores the root path in the engine's shared settings, checks the
 * directory those settings then name, and only then calls initializeAtoms, which sets, checks and
 * loads the atoms file. A default-constructed status means success.
 */
#pragma once
// Prepares the engine before any window exists: its data root (the "data"
// folder beside the program, which must hold "frc_files") and the element
// data file "data/atoms/atoms.pb".

#include <QDir>
#include <QFileInfo>

#include <string>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/status.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"

namespace gui::internal {

inline GuiStatus initializeAtoms() {
  const QString data = Location::buildPath(Location::APP_PATH, "data");
  const std::string path = Location::buildPath(data, "atoms", "atoms.pb").toStdString();
  if (!atoms::depository::setProtobufPath(path)) {
    auto status = GuiStatus::failure(false, "Failed to set atoms repository path to {}", path);
    LOG_ERROR("Failed: {}, return", status.message());
    return status;
  }
  // The path is read back from the depository, so the check and the later messages concern the
  // path it really holds.
  const std::string stored = std::string(atoms::depository::getProtobufPath());
  if (!QFileInfo(QString::fromStdString(stored)).isFile()) {
    auto status = GuiStatus::failure(false, "Atoms repository file {} not exist!", stored);
    LOG_ERROR("Failed: {}, return", status.message());
    return status;
  }
  if (!atoms::depository::load({})) {
    auto status = GuiStatus::failure(false, "Failed to load atoms from {}!", stored);
    LOG_ERROR("Failed: {}, return", status.message());
    return status;
  }
  return {};
}

inline GuiStatus initializeAnalyzer() {
  analyzer::Settings::Paths& paths = AnalyzerMutableSettings().paths;
  const std::string root = Location::buildPath(Location::APP_PATH, "data").toStdString();
  if (auto status = paths.setRootPath(root); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "paths.setRootPath(root)");
    return status;
  }
  // Asked for only once the root has been accepted. It must name a directory: a plain file at that
  // path fails as well.
  const std::string frc = paths.frcFilesPath();
  if (!QFileInfo(QString::fromStdString(frc)).isDir()) {
    auto status = GuiStatus::failure(false, "Frc files `{}` not exist!", frc);
    LOG_ERROR("Failed: {}, return", status.message());
    return status;
  }
  if (auto atomsStatus = initializeAtoms(); !atomsStatus.ok()) {
    LOG_ERROR("Check failed, return {}", "atomsStatus");
    return atomsStatus;
  }
  return {};
}

}  // namespace gui::internal
