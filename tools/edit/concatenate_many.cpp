/*
 * Joins the traces of a file list into one new SEG-Y file. The first list entry, checked or not,
 * is opened once to give the output's text header, sample count, format and interval; then every
 * checked entry is opened in turn and its traces appended, whole when its trace size equals the
 * output's, otherwise one trace at a time, cut or zero-filled. Inputs whose trace layout differs
 * are left out with an error, inputs of another sample format are copied as stored and listed in a
 * closing warning, and a stop request ends the loop but still finishes the output.
 */
#include "tools/edit/concatenate_many.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/tool_runs.h"

// result.written turns true only after the output was finished and closed; every earlier return
// leaves it false.
ConcatenateManyResult ConcatenateMany(const SegyFileList& list, const std::string& outputPath,
                                      Interaction& ui) {
    ConcatenateManyResult result;
    // One message start shared by every failure before the output exists.
    const std::string cannotCreate = "File " + outputPath + " can not be created";
    // The output must not be one of the inputs: on Linux nothing would stop us from truncating
    // a file we are about to read.
    for (const FileListItem& item : list.items()) {
        // Checked against every entry, checked or not, before anything is created.
        if (SameFile(outputPath, item.path)) {
            ui.message(MessageKind::Error,
                       cannotCreate + ":\nit is one of the listed files (" + item.path + ").");
            return result;
        }
    }
    // An empty list has no first file to take the headers from.
    if (list.size() == 0) {
        ui.message(MessageKind::Error, cannotCreate);
        return result;
    }
    std::unique_ptr<SegyFile> output;
    {
        // Messages from opening the first file are held, not shown, and become the reason in the
        // single "can not be created" error.
        HeldMessages held(ui);
        // The first entry is opened even when unchecked; its traces are appended only if it is
        // also checked.
        auto first = SegyFile::Open(list.item(0).path, held);
        if (!first) {
            ui.message(MessageKind::Error, WithReason(cannotCreate, held.text()));
            return result;
        }
        // The output takes the first file's sample count, format code and interval; the first file
        // is passed along as well.
        output = CreateOutputFile(outputPath,
                                  first->samplesPerTrace,
                                  first->formatCode,
                                  first->sampleInterval,
                                  cannotCreate,
                                  ui,
                                  first.get());
        // CreateOutputFile has already reported its failure through ui.
        if (!output) return result;
        try {
            output->SetTextHeader(first->textHeader.data());
            output->WriteTextHeader();
            // A binary header of the first file's three words alone (and, for a revision 2
            // file, the words that say how it is laid out).
            output->SetFormat(first->samplesPerTrace, first->formatCode, first->sampleInterval);
            // Headers are written before any trace, so the traces follow them in the file.
            output->WriteBinaryHeader();
        } catch (const IoError& e) {
            ui.message(MessageKind::Error, e.what());
            return result;
        }
    }

    // One buffer of the output's trace size, reused for every input whose traces are shorter.
    std::vector<uint8_t> outputTrace(std::size_t(output->traceSize));
    std::vector<std::string> otherFormats;
    try {
        // Only checked entries, in list order; the first file is reopened here if checked.
        for (const std::string& path : list.CheckedPaths()) {
            // A missing file or one failing the check is skipped, and the run goes on.
            if (!FileExists(path) || !CheckSegyFile(path, ui)) continue;
            auto input = SegyFile::Open(path, ui);
            if (!input) continue;
            if (const std::string difference =
                    TraceLayoutDifference(output->layout, input->layout);
                !difference.empty()) {
                // Its traces would be stored wrongly: refused, and the run goes on without it.
                ui.error("Cannot concatenate " + list.item(0).path + " and " + path + ": " +
                         difference + ".\n" + path + " was left out.");
                continue;
            }
            // A different format code is not refused: the bytes are copied unchanged and the path
            // is listed in the warning at the end.
            if (input->formatCode != output->formatCode) otherFormats.push_back(path);
            std::vector<uint8_t> inputTrace(std::size_t(input->traceSize), 0);
            // Cleared per file: with output traces of 1000 bytes, a file of 800 followed by one of
            // 600 would otherwise carry bytes 600 to 799 of the first file into the second.
            std::fill(outputTrace.begin(), outputTrace.end(), uint8_t(0));
            // Counted as soon as copying starts, so a file interrupted by a stop still counts.
            ++result.filesConcatenated;
            ui.setStatus("concatenating file: " + path);
            // Progress runs from 0 to this file's trace count and restarts for each file.
            ui.setProgressRange(0, input->traceCount);
            if (input->traceSize == output->traceSize) {
                // Traces of the output's length go whole, copied by the kernel.
                output->AppendTracesFrom(*input, 1, input->traceCount, [&](int64_t appended) {
                    ui.setProgress(int(appended));
                    ui.pump();
                    return !ui.stopRequested();
                });
                // A stop ends the whole list, not only this file.
                if (ui.stopRequested()) break;
                continue;
            }
            const bool shorter = input->traceSize < output->traceSize;
            // Traces are numbered from 1 to traceCount.
            for (int64_t j = 1; j <= input->traceCount; ++j) {
                if (shorter) {
                    // The tail past the input's own length stays zero from the fill above.
                    input->ReadTrace(int(j), outputTrace.data());
                    output->AppendTrace(outputTrace.data());
                } else {
                    input->ReadTrace(int(j), inputTrace.data());
                    output->AppendTrace(inputTrace.data());  // the first output-trace bytes
                }
                ui.setProgress(int(j));
                ui.pump();
                if (ui.stopRequested()) break;
            }
            // Leaves the file loop after a stop inside the trace loop.
            if (ui.stopRequested()) break;
        }
        // Reached after a stop too, so the traces appended so far form a finished file.
        output->Finish();
    } catch (const IoError& e) {
        ui.message(MessageKind::Error,
                   e.what() + std::string("\nThe output file ") + outputPath + " is incomplete.");
        return result;
    }
    // The output's own count, which after a stop covers only the traces appended.
    result.tracesWritten = output->traceCount;
    // The output is closed before the run is reported as written.
    output.reset();
    result.written = true;
    ui.setProgress(0);
    ui.setStatus("Number of files concatenated = " + std::to_string(result.filesConcatenated) +
                 ", " + std::to_string(result.tracesWritten) + " traces written");
    ui.pump();
    // Shown after the status line, once per run, listing every file whose format differed.
    if (!otherFormats.empty()) {
        std::string text =
            "These files have another sample format than the first file; their "
            "samples were copied as stored and will be read in the first file's "
            "format:";
        for (const std::string& path : otherFormats) text += "\n" + path;
        ui.message(MessageKind::Warning, text);
    }
    return result;
}
