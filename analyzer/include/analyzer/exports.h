#pragma once
// The engine's exported functions: the only entry points of the GUI into the
// engine. Each forwards to one engine function and returns its result; no
// exception leaves them.

#include "analyzer/analyzer_export.h"
#include "analyzer/callback_args.h"
#include "analyzer/error_code.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/options.h"
#include "analyzer/project_type.h"
#include "analyzer/results.h"
#include "analyzer/settings.h"
#include "analyzer/simulator.h"
#include "analyzer/status.h"
#include "analyzer/tool_records.h"

// Errors

// The name of `code`, or null for a code without a name.
ANALYZER_EXPORT const char* AnalyzerErrorName(AnalyzerError_t code);

// Project state. Each plain accessor returns a constant reference, its
// Mutable twin a modifiable one, both to the same object; valid until process exit.

ANALYZER_EXPORT const analyzer::Simulator& AnalyzerSimulator();
ANALYZER_EXPORT analyzer::Simulator& AnalyzerMutableSimulator();
ANALYZER_EXPORT const analyzer::AtomsContainer& AnalyzerAtomsContainer();
ANALYZER_EXPORT analyzer::AtomsContainer& AnalyzerMutableAtomsContainer();
ANALYZER_EXPORT const analyzer::CellBox& AnalyzerCellBox();
ANALYZER_EXPORT analyzer::CellBox& AnalyzerMutableCellBox();
ANALYZER_EXPORT const analyzer::FileContainer& AnalyzerFileContainer();
ANALYZER_EXPORT analyzer::FileContainer& AnalyzerMutableFileContainer();
ANALYZER_EXPORT const analyzer::ProjectInfo& AnalyzerProjectInfo();
ANALYZER_EXPORT analyzer::ProjectInfo& AnalyzerMutableProjectInfo();
ANALYZER_EXPORT const analyzer::ReaxcParameters& AnalyzerReaxcParameters();
ANALYZER_EXPORT analyzer::ReaxcParameters& AnalyzerMutableReaxcParameters();
ANALYZER_EXPORT const analyzer::Timesteps& AnalyzerTimesteps();
ANALYZER_EXPORT analyzer::Timesteps& AnalyzerMutableTimesteps();
ANALYZER_EXPORT const analyzer::Options& AnalyzerOptions();
ANALYZER_EXPORT analyzer::Options& AnalyzerMutableOptions();
ANALYZER_EXPORT const analyzer::UserAtoms& AnalyzerUserAtoms();
ANALYZER_EXPORT analyzer::UserAtoms& AnalyzerMutableUserAtoms();
ANALYZER_EXPORT const analyzer::Settings& AnalyzerSettings();
ANALYZER_EXPORT analyzer::Settings& AnalyzerMutableSettings();

// The simulator's project type.
ANALYZER_EXPORT analyzer::ProjectType AnalyzerProjectType();

// Initialisation

// Returns the simulator, the options and the results to their defaults.
ANALYZER_EXPORT analyzer::Status AnalyzerClear();
// Initialises the configured species project: checks, results folder, scan, filter, user atoms.
ANALYZER_EXPORT analyzer::Status AnalyzerInitialize();
// The same from program arguments ("--specs", "--results", "--atoms", "--cpu", ...).
ANALYZER_EXPORT analyzer::Status AnalyzerInitialize(int argc, char** argv);

// Global thread pool

// The global pool, created on the first call; null only when it could not be created.
ANALYZER_EXPORT analyzer::GlobalThreadPool* AnalyzerGlobalThreadPool();

// Species stage and results

// The run stage of the command-line driver: the species stage without progress.
ANALYZER_EXPORT analyzer::Status AnalyzerProcessing();
// The species stage with progress reported on the calling thread.
ANALYZER_EXPORT analyzer::Status AnalyzerReaxcSpecies(const analyzer::ProgressCallback& callback);

ANALYZER_EXPORT const analyzer::TableResults& AnalyzerTableResults();
ANALYZER_EXPORT analyzer::TableResults& AnalyzerMutableTableResults();
ANALYZER_EXPORT const analyzer::ResultsManager& AnalyzerResultsManager();
ANALYZER_EXPORT analyzer::ResultsManager& AnalyzerMutableResultsManager();
ANALYZER_EXPORT const analyzer::TimestepResults<analyzer::TimestepMolResultTraits>& AnalyzerMoleculesResults();
ANALYZER_EXPORT analyzer::TimestepResults<analyzer::TimestepMolResultTraits>& AnalyzerMutableMoleculesResults();
ANALYZER_EXPORT const analyzer::TimestepResults<analyzer::TimestepRxnResultTraits>& AnalyzerReactionsResults();
ANALYZER_EXPORT analyzer::TimestepResults<analyzer::TimestepRxnResultTraits>& AnalyzerMutableReactionsResults();

// Tools. The records belong to the calling tool panel, which keeps them alive for the call.

// Runs the data-file tool: the converter on the structure and force field of `args`, its data file parsed into `contents`.
ANALYZER_EXPORT analyzer::Status AnalyzerGenerateDataFileRun(analyzer::GenerateDataArgs& args,
                                                             analyzer::GenerateDataContents& contents);

// Runs the QEq tool: the parameters of the force-field file of `args` into `contents`.
ANALYZER_EXPORT analyzer::Status AnalyzerExtractParamQeqFileRun(analyzer::ExtractParamQeqArgs& args,
                                                                analyzer::ExtractParamQeqContents& contents);

// Persistence and the stages around the run

// Writes the outline skeleton of the current project.
ANALYZER_EXPORT analyzer::Status AnalyzerWriteOutlineFrameWork();
// Appends the input files and the stored result items to the outline.
ANALYZER_EXPORT analyzer::Status AnalyzerWriteOutlineContents();
// Queues the dumps of the simulator and the options; call right before the species stage.
ANALYZER_EXPORT analyzer::Status AnalyzerPreprocessing();
// Dumps the results and completes the outline, waiting for each dump in turn.
ANALYZER_EXPORT analyzer::Status AnalyzerPostprocessing();
// The same with progress reported per finished dump.
ANALYZER_EXPORT analyzer::Status AnalyzerPostprocessing(const analyzer::ProgressCallback& callback);
// Checks that the saved project the file container names is complete; sets the project type.
ANALYZER_EXPORT analyzer::Status AnalyzerPreopening();
// Loads that project into the engine's state, reporting progress per finished load.
ANALYZER_EXPORT analyzer::Status AnalyzerOpening(const analyzer::ProgressCallback& callback);
