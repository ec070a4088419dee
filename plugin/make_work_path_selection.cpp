/*
 * Builds a work path from a mask. DoExecute checks that the document has a readable target mask or
 * selection. It adjusts the stored preferences to whichever source exists, runs the dialog, saves
 * the choices, and calls BuildPath. BuildPath traces the chosen channel with TraceMaskImage,
 * writes the result as path records into a host handle, and puts that handle in the selection
 * parameters. Escape anywhere in the trace becomes -128 and no path.
 */
#include "plugin/make_work_path_selection.h"

#include "base/message_box.h"
#include "base/os_error.h"
#include "base/progress_report.h"
#include "base/string_table.h"
#include "hostapi/host_services.h"
#include "hostdoc/output_channel.h"
#include "image/area_iterator.h"
#include "image/channel_image.h"
#include "image/image_lock.h"
#include "image/image_mode.h"
#include "paths/create_path_dialog.h"
#include "paths/path_preference.h"
#include "paths/path_records.h"
#include "paths/work_path_trace.h"
#include "plugin/processor_check.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr int kNoSourceMessage = 1010;
constexpr int kCannotCompleteMessage = 1002;
constexpr int kPreferencesNotSavedMessage = 1102;
// Progress caption 1210 + 3: calculating the clipping path.
constexpr int kTraceCaptionIndex = 3;
constexpr int16_t kCancelled = -128;

// A channel the plug-in can read, or null.
const ReadChannelDesc* Readable(const ReadChannelDesc* channel) {
    // A channel with no port cannot be read, so it counts as absent; callers then test only for
    // null.
    return channel && channel->port ? channel : nullptr;
}

} // namespace

TTraceResult TraceMaskImage(IOfflineImage& image, const TTraceSettings& settings) {
    const XRect bounds = image.Bounds();
    // Progress is measured in rows, from the image's top to its bottom.
    framework::TProgressReport progress(kTraceCaptionIndex, bounds.top, bounds.bottom);
    TWorkPathTrace trace(bounds, settings);
    // The host picks the strip height for this row width, so only one strip is locked at a time.
    IStripRectIterator strips(bounds, HostStripHeight(bounds.right - bounds.left));
    while (strips.Next()) {
        const TImageReadLock lock(image, strips.Current());
        for (int32_t i = 0; i < lock.Rect().Height(); ++i) {
            // Reports the row the trace expects next before adding it; Escape raises here,
            // mid-strip.
            progress.UpdateOrThrow(trace.NextRow());
            trace.AddRow(lock.Row(i).data, lock.BytesPerPixel());
        }
    }
    // Brings progress to the bottom once every row is traced.
    progress.UpdateOrThrow(bounds.bottom);
    return trace.Finish();
}

namespace {

// Traces `channel` over the document and hands the host the path.
void BuildPath(PISelectionParams& params, const ReadChannelDesc& channel,
               const TPathPreference& preference) {
    const platform::WaitCursor waitCursor;
    const VRect document = params.documentInfo->bounds;

    TTraceResult trace;
    {
        // The image and its lock exist only inside this block, so they are gone before the handle
        // is allocated.
        const ChannelPort ports[] = {channel.port};
        TReadChannelImage image(IImageMode(mode::Grayscale), ports, document);
        const TTraceSettings settings{TraceThreshold(preference.Choke()),
                                      TraceSquaredTolerance(preference.Tolerance())};
        trace = TraceMaskImage(image, settings);
        // The records count a subpath's knots in 16 bits; a longer outline is simplified
        // further rather than written wrong.
        LimitSubpathPoints(trace, kMaxKnotsPerSubpath, settings.squaredTolerance);
    }

    const size_t records = PathRecordCount(trace);
    // The handle size is an int32. A record count whose byte size would pass that limit is
    // reported as out of memory rather than wrapping into a small handle.
    if (records > size_t(std::numeric_limits<int32_t>::max()) / kPathRecordBytes)
        throw std::bad_alloc();
    const auto bytes = int32_t(records * kPathRecordBytes);
    TOwnedHandle handle(bytes);
    {
        // The handle stays locked only while the records are written, and is unlocked before it is
        // released to the host.
        const THandleLock lock(handle.Get());
        WritePathRecords(trace, document,
                         std::span(reinterpret_cast<uint8_t*>(lock.Data()), size_t(bytes)));
    }
    // Release passes ownership to the host. Until here, a throw lets TOwnedHandle dispose of the
    // handle.
    params.newPath = handle.Release();
    params.treatment = host::treatmentWorkPath;
}

} // namespace

bool TMakeWorkPathSelection::HostIsInsufficient() {
    return DocumentHostIsInsufficient();
}

int16_t TMakeWorkPathSelection::DoExecute() {
    CheckProcessor();

    const ReadImageDocumentDesc* document = HostServices().documentInfo;
    const ReadChannelDesc* targetMask = Readable(TargetMaskChannel(document));
    const ReadChannelDesc* selection = Readable(document->selection);
    if (!targetMask && !selection)
        throw std::runtime_error(strings::Load(kNoSourceMessage));

    TPathPreference& preference = PathPreference();
    preference.ReadFromPreferencesFile();
    using Source = TPathPreference::Source;
    // The check above guarantees at least one source exists, so switching a missing stored source
    // to the other one always gives the dialog a usable choice.
    if (preference.GetSource() == Source::TargetMask && !targetMask)
        preference.SetSource(Source::Selection);
    else if (preference.GetSource() == Source::Selection && !selection)
        preference.SetSource(Source::TargetMask);

    CCreatePathDlg dialog({preference.GetSource() == Source::TargetMask
                               ? CCreatePathDlg::kSourceChannel
                               : CCreatePathDlg::kSourceSelection,
                           preference.Tolerance(), preference.Choke()},
                          targetMask != nullptr, selection != nullptr);
    // Any result other than 1 (OK) counts as a cancel.
    if (platform::Platform().RunDialog(dialog) != 1)
        return kCancelled;

    const CCreatePathDlg::Settings& chosen = dialog.Values();
    preference.SetSource(chosen.source == CCreatePathDlg::kSourceChannel ? Source::TargetMask
                                                                         : Source::Selection);
    preference.SetTolerance(chosen.tolerance);
    preference.SetChoke(chosen.choke);
    // The path does not depend on the settings being saved; a file that cannot be written is
    // reported and the work goes on.
    if (preference.WriteToPreferencesFile() == PrefStatus::Damaged)
        ShowStringMessage(kPreferencesNotSavedMessage, platform::MessageKind::Warning);

    const ReadChannelDesc* source =
        preference.GetSource() == Source::TargetMask ? targetMask : selection;
    try {
        BuildPath(Params(), *source, preference);
    } catch (const XCancel&) {
        return kCancelled;
    } catch (const std::bad_alloc&) {
        // Skips message 1002, so running out of memory is reported only once.
        throw; // the entry reports it once, as out of memory (15003)
    } catch (const std::exception&) {
        ShowStringMessage(kCannotCompleteMessage, platform::MessageKind::Stop);
        throw;
    }
    return 0;
}
