/*
 * Presents the analyzer to its callers as free functions of two kinds. Accessors return references
 * to the Simulator, Options, Settings and result instances or to their members, and the const and
 * mutable forms of a pair read the same place. Operations wrap one internal function in
 * guardExport and return its Status, and the driver chains several of them as its stages. The
 * stages exchange no data through arguments or return values beyond that Status.
 */
#include "analyzer/exports.h"

#include "analyzer/export_guard.h"
#include "analyzer/extract_param_qeq.h"
#include "analyzer/generate_data_file.h"
#include "analyzer/initialize.h"
#include "analyzer/opening.h"
#include "analyzer/outline.h"
#include "analyzer/postprocessing.h"
#include "analyzer/preprocessing.h"
#include "analyzer/processing.h"
#include "analyzer/reaxc_species.h"
#include "tellog/tellog.h"

// Errors

const char* AnalyzerErrorName(AnalyzerError_t code) { return analyzer::getErrorName(code); }

// Project state

const analyzer::Simulator& AnalyzerSimulator() { return *analyzer::Simulator::instance(); }
// Differs from the const accessor only in the type it returns: a change made through this
// reference shows up for holders of the const one too. No lock is taken in this function, so
// callers using it from several threads must order their own access.
analyzer::Simulator& AnalyzerMutableSimulator() { return *analyzer::Simulator::instance(); }
// Refers to a member of the Simulator, not to a separate instance, so it is the same data that
// AnalyzerSimulator() exposes. The accessors down to the timesteps work the same way.
const analyzer::AtomsContainer& AnalyzerAtomsContainer() { return analyzer::Simulator::instance()->atomsContainer; }
analyzer::AtomsContainer& AnalyzerMutableAtomsContainer() { return analyzer::Simulator::instance()->atomsContainer; }
const analyzer::CellBox& AnalyzerCellBox() { return analyzer::Simulator::instance()->cellBox; }
analyzer::CellBox& AnalyzerMutableCellBox() { return analyzer::Simulator::instance()->cellBox; }
const analyzer::FileContainer& AnalyzerFileContainer() { return analyzer::Simulator::instance()->fileContainer; }
analyzer::FileContainer& AnalyzerMutableFileContainer() { return analyzer::Simulator::instance()->fileContainer; }
const analyzer::ProjectInfo& AnalyzerProjectInfo() { return analyzer::Simulator::instance()->projectInfo; }
analyzer::ProjectInfo& AnalyzerMutableProjectInfo() { return analyzer::Simulator::instance()->projectInfo; }
const analyzer::ReaxcParameters& AnalyzerReaxcParameters() { return analyzer::Simulator::instance()->reaxcParameters; }
analyzer::ReaxcParameters& AnalyzerMutableReaxcParameters() { return analyzer::Simulator::instance()->reaxcParameters; }
const analyzer::Timesteps& AnalyzerTimesteps() { return analyzer::Simulator::instance()->timesteps; }
analyzer::Timesteps& AnalyzerMutableTimesteps() { return analyzer::Simulator::instance()->timesteps; }
const analyzer::Options& AnalyzerOptions() { return *analyzer::Options::instance(); }
analyzer::Options& AnalyzerMutableOptions() { return *analyzer::Options::instance(); }
// User atoms belong to Options, so an edit through the mutable form below is also visible through
// AnalyzerOptions().
const analyzer::UserAtoms& AnalyzerUserAtoms() { return analyzer::Options::instance()->userAtoms; }
analyzer::UserAtoms& AnalyzerMutableUserAtoms() { return analyzer::Options::instance()->userAtoms; }
const analyzer::Settings& AnalyzerSettings() { return *analyzer::Settings::instance(); }
analyzer::Settings& AnalyzerMutableSettings() { return *analyzer::Settings::instance(); }

// Returned by value, unlike its neighbours: a caller that keeps the result does not see a later
// change of the project type and has to ask again.
analyzer::ProjectType AnalyzerProjectType() { return analyzer::Simulator::instance()->projectType; }

// Initialisation

analyzer::Status AnalyzerClear() {
  return analyzer::guardExport([] { return analyzer::clear(); });
}

analyzer::Status AnalyzerInitialize() {
  return analyzer::guardExport([] { return analyzer::initialize(); });
}

// The overload the driver uses as its first stage. Only the argv pointer is captured, so the
// argument strings are not copied here and must stay valid during the call.
analyzer::Status AnalyzerInitialize(int argc, char** argv) {
  return analyzer::guardExport([argc, argv] { return analyzer::initialize(argc, argv); });
}

// Global thread pool

analyzer::GlobalThreadPool* AnalyzerGlobalThreadPool() {
  // The result is a pointer and cannot carry a Status, so this function catches exceptions itself.
  // A failure is logged and becomes null, which callers have to test for, as the driver does
  // before shutting the pool down.
  try {
    return analyzer::GlobalThreadPool::instance();
  } catch (...) {
    // The status is built from the exception being handled, so this call has to stay inside the
    // catch block.
    LOG_ERROR("Failed: {}, return", analyzer::statusFromCurrentException());
    return nullptr;
  }
}

// Species stage and results

analyzer::Status AnalyzerProcessing() {
  return analyzer::guardExport([] { return analyzer::processing(); });
}
// Calls the species run directly with a progress callback, while AnalyzerProcessing goes through
// processing() and takes no callback.
analyzer::Status AnalyzerReaxcSpecies(const analyzer::ProgressCallback& callback) {
  return analyzer::guardExport([&callback] { return analyzer::ReaxcSpecies::run(callback); });
}

const analyzer::TableResults& AnalyzerTableResults() { return *analyzer::TableResults::instance(); }
analyzer::TableResults& AnalyzerMutableTableResults() { return *analyzer::TableResults::instance(); }
const analyzer::ResultsManager& AnalyzerResultsManager() { return *analyzer::ResultsManager::instance(); }
analyzer::ResultsManager& AnalyzerMutableResultsManager() { return *analyzer::ResultsManager::instance(); }
// Molecules and reactions are two members of one ResultsManager, so these accessors and
// AnalyzerResultsManager() lead to the same results.
const analyzer::TimestepResults<analyzer::TimestepMolResultTraits>& AnalyzerMoleculesResults() {
  return analyzer::ResultsManager::instance()->molecules;
}
analyzer::TimestepResults<analyzer::TimestepMolResultTraits>& AnalyzerMutableMoleculesResults() {
  return analyzer::ResultsManager::instance()->molecules;
}
const analyzer::TimestepResults<analyzer::TimestepRxnResultTraits>& AnalyzerReactionsResults() {
  return analyzer::ResultsManager::instance()->reactions;
}
analyzer::TimestepResults<analyzer::TimestepRxnResultTraits>& AnalyzerMutableReactionsResults() {
  return analyzer::ResultsManager::instance()->reactions;
}

// Tools

analyzer::Status AnalyzerGenerateDataFileRun(analyzer::GenerateDataArgs& args, analyzer::GenerateDataContents& contents) {
  // Both arguments are captured by reference, so anything the run changes in them lands in the
  // caller's own objects, whatever Status comes back. The QEq extraction below follows the same
  // pattern.
  return analyzer::guardExport([&] { return analyzer::generateDataFileRun(args, contents); });
}

analyzer::Status AnalyzerExtractParamQeqFileRun(analyzer::ExtractParamQeqArgs& args,
                                                analyzer::ExtractParamQeqContents& contents) {
  return analyzer::guardExport([&] { return analyzer::extractParamQeqRun(args, contents); });
}

// Persistence and the stages around the run

analyzer::Status AnalyzerWriteOutlineFrameWork() {
  // The driver runs this between preprocessing and processing. Writing the outline contents is a
  // separate call and not one of the driver's stages.
  return analyzer::guardExport([] { return analyzer::Outline::writeProjectFrameWork(); });
}

analyzer::Status AnalyzerWriteOutlineContents() {
  return analyzer::guardExport([] { return analyzer::Outline::writeProjectContents(); });
}

analyzer::Status AnalyzerPreprocessing() {
  return analyzer::guardExport([] { return analyzer::prevprocessing(); });
}

analyzer::Status AnalyzerPostprocessing() {
  // Supplies a default-constructed callback, so both overloads end in the same postprocessing
  // function. This is the form the driver calls as its last stage.
  return analyzer::guardExport([] { return analyzer::postprocessing(analyzer::ProgressCallback{}); });
}

analyzer::Status AnalyzerPostprocessing(const analyzer::ProgressCallback& callback) {
  return analyzer::guardExport([&] { return analyzer::postprocessing(callback); });
}

analyzer::Status AnalyzerPreopening() {
  return analyzer::guardExport([] { return analyzer::preopening(); });
}

// The callback is passed along by reference without a copy being made here, so the caller's object
// must live until this returns.
analyzer::Status AnalyzerOpening(const analyzer::ProgressCallback& callback) {
  return analyzer::guardExport([&] { return analyzer::opening(callback); });
}
