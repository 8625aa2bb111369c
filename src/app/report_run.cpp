/*
 * Compares fields in consecutive pairs, draws the results and maps into a PDF, and can also write
 * them as JSON and as a one-line CSV of headline numbers. A command line enters through
 * runReportCommand, which hands the parsed options to runReport; that calls runPair for each
 * neighbouring pair and then drawReport. A statistics window enters through saveWindowReport,
 * which skips the comparison and gives its own form to drawReport. A failure travels as a message
 * text, empty meaning success, and a failed comparison stops the drawing but not the JSON and CSV.
 * The process's locale is shared state: prepareReportProcess leaves it at "C" for the comparisons,
 * and drawReport takes the environment's before it makes maps and pages.
 */
#include "app/report_run.h"

#include <chrono>
#include <clocale>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "app/compare_options.h"
#include "app/compare_output.h"
#include "app/compare_run.h"
#include "app/map_command.h"
#include "app/report_maps.h"
#include "app/source_options.h"
#include "app/terminal_text.h"
#include "common/file_set_replace.h"
#include "common/number_text.h"
#include "forms/report/report_build.h"
#include "forms/stats_form/yield_unit.h"
#include "gui/report/chart_painter.h"
#include "gui/report/report_pdf.h"
#include "map/gdal_session.h"
#include "map/shapefile.h"

namespace tarvel::app {

namespace {

namespace rp = tarvel::report;

// A pair of fields (their indices) and the statistics form of its run.
struct PairForm {
    std::size_t a = 0, b = 1;
    // Borrowed, not owned: runReport points it into its PairRun objects and saveWindowReport at
    // the caller's form, so that form must outlive the drawing.
    const stats_form::StatsForm* form = nullptr;
};

// One pair's comparison: its form (kept for the pages) and what it printed.
struct PairRun {
    std::size_t a = 0, b = 1;
    // Declared before the form, which is constructed with these dialogs: members are destroyed in
    // reverse order, so the form goes first. Keep this order.
    form_kit::ScriptedDialogs dialogs;
    std::unique_ptr<stats_form::StatsForm> form;
    CompareOutcome outcome;
    // Set only when the comparison ended with a message; runReport takes its presence as the sign
    // to stop comparing further pairs.
    std::optional<std::string> message;
    std::string json;  // as tarvel-compare --output json prints it, without the line break
};

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The files' names; when two are alike (each year's file in a folder of its
// own), with their folders' names.
std::vector<std::string> defaultLabels(const std::vector<std::string>& fields) {
    // With 2022/yield.shp and 2023/yield.shp both stems are "yield", so the set holds one name for
    // two labels and they become "2022/yield" and "2023/yield". One clash puts the folder before
    // all the labels, also those that were unique, so that they read alike.
    std::vector<std::string> labels;
    for (const std::string& f : fields) labels.push_back(stemOf(f));
    if (std::set<std::string>(labels.begin(), labels.end()).size() < labels.size())
        for (std::size_t i = 0; i < labels.size(); ++i)
            labels[i] = std::filesystem::path(fields[i]).parent_path().filename().string() + "/" + labels[i];
    return labels;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    // The text takes 20 characters and its closing null, well within the 32 of the buffer.
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

// Runs the comparison of fields a and b as tarvel-compare runs it.
std::unique_ptr<PairRun> runPair(const ReportOptions& o, std::size_t a, std::size_t b, std::ostream& err) {
    // Made on the heap and filled in place, so the dialogs given to the form keep their address
    // when the pointer moves into runReport's vector.
    auto run = std::make_unique<PairRun>();
    run->a = a;
    run->b = b;
    // The two files come first and the user's comparison options follow, which makes the same
    // argument list that the comparison's own parser reads.
    std::vector<std::string> args = {o.fields[a], o.fields[b]};
    args.insert(args.end(), o.compareArgs.begin(), o.compareArgs.end());
    const ParsedCommandLine cl = parseCommandLine(args);
    for (const std::string& w : cl.warnings) err << "tarvel-report: warning: " << visibleText(w) << '\n';
    run->form = std::make_unique<stats_form::StatsForm>(run->dialogs);
    // An exception is turned into the same state as a comparison that ended with a message. The
    // caller then has one kind of failure to handle, and the pair still gets its JSON below.
    try {
        run->outcome = runCompare(cl.options, *run->form, run->dialogs);
    } catch (const std::exception& e) {
        run->dialogs.message(std::string("The comparison could not be completed: ") + e.what());
        run->outcome.endedWithMessage = true;
        run->outcome.lastMessage = run->outcome.reason = run->dialogs.messages.back();
    }
    for (const std::string& note : run->outcome.notes) err << "tarvel-report: " << visibleText(note) << '\n';
    for (const std::string& m : run->dialogs.messages)
        err << "tarvel-report: message: " << visibleText(m) << '\n';
    // This is the last message shown, and it goes into the pair's JSON; runReport uses the
    // outcome's reason for the report as a whole. In the exception case above the two are the same
    // text.
    if (run->outcome.endedWithMessage) run->message = run->outcome.lastMessage;
    // Written also for a failed pair. The line breaks at its end are cut off because reportJson
    // puts this text, as it stands, in the middle of a larger object.
    std::ostringstream json;
    writeJson(json, *run->form, run->message);
    run->json = json.str();
    while (!run->json.empty() && run->json.back() == '\n') run->json.pop_back();
    return run;
}

// The records of a field's file, as its shapefile counts them.
std::string recordsIn(const std::string& path) {
    map::Shapefile sf;
    // A file that cannot be opened gives an empty text instead of a zero, so the report does not
    // claim a count that was never read.
    return sf.Open(path) ? std::to_string(sf.NumShapes()) : "";
}

// Writes a file under a temporary name beside `path` and renames it into
// place; empty on success, else "Cannot save PATH: reason".
std::string saveAtomically(const std::string& path,
                           const std::function<std::string(const std::string&)>& write) {
    // The folder is checked before the work of writing starts, and commit comes only after `write`
    // has returned an empty text. A returned reason or an exception leaves this block before
    // commit, and both come out as the same kind of sentence.
    try {
        FileSetReplacement replacement(path);
        replacement.requireWritableFolder();
        if (std::string why = write(replacement.temporary().string()); !why.empty())
            return "Cannot save " + path + ": " + why;
        replacement.commit();
        return {};
    } catch (const std::exception& e) {
        return "Cannot save " + path + ": " + e.what();
    }
}

std::string writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushed before the stream is tested: a small text may still be in the buffer, and a full
    // disk would otherwise show only when the file closes, after success was reported.
    out.flush();
    return out ? std::string() : std::string(std::strerror(errno));
}

std::string csvCell(const std::string& s) {
    // Only a cell with a comma, a quote or a line break needs quotes; inner quotes are doubled. So
    // North, "old" becomes "North, ""old""", while 12.5 stays as it is.
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string r = "\"";
    for (char c : s) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

// JSON has no way to write infinity or NaN, so these become null and the document stays readable
// to parsers.
std::string number(double v) { return std::isfinite(v) ? shortestText(v) : "null"; }

// The headline numbers of the report: those of the first pair, the
// comparison's shares, and the message.
std::vector<std::string> headline(const std::vector<std::unique_ptr<PairRun>>& pairs,
                                  const std::vector<std::string>& labels, const ReportMapForms* maps,
                                  const std::string& message) {
    // One cell for each column from the start, empty until set, so the values line up with
    // headlineColumns() however early this method returns.
    std::vector<std::string> v(headlineColumns().size());
    // Finds the cell by the column's name, so the order of the calls below does not matter. A name
    // that is not in headlineColumns() is dropped without a sign: a new column needs both its
    // entry there and a call here.
    auto set = [&](const char* column, const std::string& value) {
        for (std::size_t k = 0; k < headlineColumns().size(); ++k)
            if (headlineColumns()[k] == column) v[k] = value;
    };
    set("message", message);
    if (pairs.empty()) return v;
    const PairRun& p = *pairs.front();
    set("label_a", labels[p.a]);
    set("label_b", labels[p.b]);
    // With a message the row has the labels and the message but no numbers, also when only saving
    // the PDF failed and the numbers exist.
    if (!message.empty()) return v;
    const stats_form::StatsForm& f = *p.form;
    // The unit is left empty here, unlike in reportJson, which passes the yield unit for the same
    // texts.
    const rp::PairTexts t = rp::pairTexts(f, labels[p.a], labels[p.b], "");
    set("used_a", rp::trimmed(f.txtNum[0].text));
    set("used_b", rp::trimmed(f.txtNum[1].text));
    set("mean_a", rp::trimmed(t.meanA));
    set("mean_b", rp::trimmed(t.meanB));
    set("mean_change_pct", rp::changePercent(t.meanA, t.meanB));
    set("means_p", rp::trimmed(t.meansP));
    set("spatial_means_p", rp::trimmed(t.spMeansP));
    set("median_a", rp::trimmed(t.medianA));
    set("median_b", rp::trimmed(t.medianB));
    set("medians_p", rp::trimmed(t.mediansP));
    set("sd_a", rp::trimmed(t.sdA));
    set("sd_b", rp::trimmed(t.sdB));
    set("variances_p", rp::trimmed(t.variancesP));
    set("histograms_p", rp::trimmed(t.histogramsP));
    set("slope_a", rp::trimmed(t.slopeA));
    set("slope_b", rp::trimmed(t.slopeB));
    set("slopes_p", rp::trimmed(t.slopesP));
    // The maps are null when a comparison failed, and a difference or stability result may be
    // absent too; the cells then stay empty. The shares are fractions and become percentages here,
    // 0.25 giving 25, while mapsJson writes the fraction itself.
    if (maps && maps->comparison) {
        const map_viewer::ViewerForm& c = *maps->comparison->form;
        if (c.lastDifference) {
            set("difference_mean", number(c.lastDifference->mean));
            set("share_b_higher_pct", number(100 * c.lastDifference->shareBHigher));
        }
        if (c.lastStability) {
            set("high_stable_pct", number(100 * c.lastStability->shareHighStable));
            set("low_stable_pct", number(100 * c.lastStability->shareLowStable));
            set("unstable_pct", number(100 * c.lastStability->shareUnstable));
        }
    }
    return v;
}

std::string jsonList(const std::vector<std::string>& items) {
    std::string r = "[";
    for (std::size_t i = 0; i < items.size(); ++i) r += (i ? ", " : "") + jsonString(items[i]);
    return r + "]";
}

// The maps' part of the JSON: the class range and rows, each comparison
// layer's name, the comparison's summary and what the viewer said.
std::string mapsJson(const ReportMapForms& maps, double low, double high) {
    std::ostringstream out;
    out << "{\"class_range\": [" << number(low) << ", " << number(high)
        << "], \"classes\": " << jsonList(maps.fieldLegend);
    // Gathered from the field viewers first and the comparison's viewer last, then written at the
    // end of the object in that order.
    std::vector<std::string> messages;
    for (const auto& v : maps.fields) messages.insert(messages.end(), v->messages.begin(), v->messages.end());
    if (maps.comparison) {
        const map_viewer::ViewerForm& c = *maps.comparison->form;
        std::vector<std::string> names;
        for (int h : c.lastComparisonLayers) names.push_back(c.Map1.LayerName(h));
        out << ", \"comparison_layers\": " << jsonList(names);
        // The whole "difference" object is left out when the viewer has no such result, so a
        // reader must test for the key; "stability" below follows the same rule.
        if (const auto& d = c.lastDifference)
            out << ", \"difference\": {\"cells\": " << d->cells << ", \"mean\": " << number(d->mean)
                << ", \"sd\": " << number(d->sd) << ", \"share_b_higher\": " << number(d->shareBHigher)
                << ", \"kriged\": " << (d->kriged ? "true" : "false")
                << ", \"share_significantly_higher\": " << number(d->shareSigHigher)
                << ", \"share_significantly_lower\": " << number(d->shareSigLower) << "}";
        if (const auto& s = c.lastStability)
            out << ", \"stability\": {\"cells\": " << s->cells << ", \"layers\": " << s->layers
                << ", \"cv_threshold\": " << number(s->cvThreshold)
                << ", \"share_high_stable\": " << number(s->shareHighStable)
                << ", \"share_low_stable\": " << number(s->shareLowStable)
                << ", \"share_unstable\": " << number(s->shareUnstable) << "}";
        out << ", \"status\": " << jsonString(c.lblComparison.caption);
        messages.insert(messages.end(), maps.comparison->messages.begin(), maps.comparison->messages.end());
    }
    out << ", \"messages\": " << jsonList(messages) << "}";
    return out.str();
}

// The pages' words and numbers of the pairs and the fields, and the range
// of the maps' classes (`low`, `high`).
void fillPages(const ReportOptions& o, const std::vector<std::string>& labels,
               const std::vector<PairForm>& pairs, const std::string& options, rp::ReportPages& pages,
               double& low, double& high) {
    // `low` must come in as plus infinity and `high` as minus infinity, as DrawnReport sets them,
    // so that the first value replaces both. If two pairs give 5th percentiles of 2.1 and 3.0 and
    // 95th of 9.8 and 11.2, the range ends as 2.1 to 11.2.
    for (const PairForm& p : pairs) {
        const stats_form::StatsForm& f = *p.form;
        pages.pairs.push_back(
            rp::pairPages(f, labels[p.a], labels[p.b], o.yield, o.yieldUnit, o.regressor.value_or("")));
        // The classes span the fields' 5th to 95th percentiles (the
        // "0.95" and "0.05" exceedance values of the medians' frames).
        for (int k = 2; k < 4; ++k) {
            low = std::min(low, leadingNumber(f.txt95[k].text));
            high = std::max(high, leadingNumber(f.txt05[k].text));
        }
    }
    // `pairs` must not be empty. The first pair's check boxes speak for the whole report, which
    // holds because all pairs are run with the same options.
    const stats_form::StatsForm& first = *pairs.front().form;
    pages.cleaned = first.chkClean.checked();
    pages.regression = first.chkPlotGraphs.checked();
    for (std::size_t i = 0; i < o.fields.size(); ++i) {
        // Relies on pair i being fields i and i + 1. With three fields, field 0 is the first side
        // of pair 0, field 1 the second side of pair 0, and field 2 the second side of pair 1.
        // Field 1 is in both pairs but is listed once.
        const PairForm& p = pairs[i == 0 ? 0 : i - 1];
        const int k = i == 0 ? 0 : 1;
        // When cleaning was on, the form has the count read before it; otherwise the count is
        // taken from the file itself.
        const std::string read =
            pages.cleaned ? rp::trimmed(p.form->txtCleanRead[k].text) : recordsIn(o.fields[i]);
        pages.fields.push_back({labels[i], o.fields[i], read, rp::trimmed(p.form->txtNum[k].text)});
    }
    pages.settings.push_back("Yield column: " + o.yield +
                             (o.yieldUnit.empty() ? "" : " (" + o.yieldUnit + ")"));
    pages.settings.push_back("Comparison options: " + options);
    // Has to follow the loop over the pairs, since it quotes the finished class range.
    pages.settings.push_back(
        "Maps: one class scheme for every field, equal intervals from " + plainText(low) + " to " +
        plainText(high) + " (the fields' 5th to 95th percentiles); differences by " + o.method + " surfaces");
}

// The JSON of the report: every number of its pages, the comparisons as
// tarvel-compare prints them, the maps' summary, the headline and the message.
std::string reportJson(const ReportOptions& o, const std::vector<std::string>& labels,
                       const std::vector<std::unique_ptr<PairRun>>& pairs, const rp::ReportPages& pages,
                       const ReportMapForms* maps, double low, double high, const std::string& message) {
    std::ostringstream j;
    j << "{\"title\": " << jsonString(pages.title) << ", \"date\": " << jsonString(pages.date)
      << ", \"significance_level\": " << number(rp::kSignificanceLevel) << ", \"fields\": [";
    for (std::size_t i = 0; i < o.fields.size(); ++i) {
        j << (i ? ", " : "") << "{\"label\": " << jsonString(labels[i])
          << ", \"file\": " << jsonString(o.fields[i]);
        // The pages have no fields when a comparison failed and nothing was drawn; label and file
        // are still written, without the two counts.
        if (i < pages.fields.size())
            j << ", \"read\": " << jsonString(pages.fields[i].read)
              << ", \"used\": " << jsonString(pages.fields[i].used);
        j << "}";
    }
    j << "], \"settings\": {\"yield\": " << jsonString(o.yield)
      << ", \"yield_unit\": " << jsonString(o.yieldUnit)
      << ", \"compare_options\": " << jsonList(o.compareArgs) << ", \"method\": " << jsonString(o.method)
      << ", \"page\": " << jsonString(o.letter ? "Letter" : "A4") << "}, \"pairs\": [";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const PairRun& p = *pairs[i];
        // The pair's own JSON goes in unquoted because it is already a complete object; through
        // jsonString it would become one long string.
        j << (i ? ", " : "") << "{\"a\": " << jsonString(labels[p.a])
          << ", \"b\": " << jsonString(labels[p.b]) << ", \"compare\": " << p.json;
        // Pages exist only for pairs that were drawn. After a failed comparison each pair keeps
        // its "compare" object and lacks the parts below.
        if (i < pages.pairs.size()) {
            const rp::PairPages& pp = pages.pairs[i];
            const rp::PairTexts t = rp::pairTexts(*p.form, labels[p.a], labels[p.b], o.yieldUnit);
            j << ", \"sentences\": " << jsonList(pp.sentences)
              << ", \"normality\": " << jsonList(pp.normality)
              << ", \"mean_change_pct\": " << jsonString(rp::changePercent(t.meanA, t.meanB))
              << ", \"median_change_pct\": " << jsonString(rp::changePercent(t.medianA, t.medianB))
              << ", \"histogram\": {\"low\": " << number(pp.histograms.low)
              << ", \"high\": " << number(pp.histograms.high) << ", \"counts\": [";
            for (std::size_t s = 0; s < pp.histograms.counts.size(); ++s) {
                j << (s ? ", " : "") << "[";
                for (std::size_t k = 0; k < pp.histograms.counts[s].size(); ++k)
                    j << (k ? ", " : "") << number(pp.histograms.counts[s][k]);
                j << "]";
            }
            j << "]}, \"delay_search\": [";
            for (std::size_t c = 0; c < pp.delayCurves.size(); ++c) {
                const rp::DelayCurve& d = pp.delayCurves[c];
                j << (c ? ", " : "") << "{\"title\": " << jsonString(d.title)
                  << ", \"first_shift_s\": " << number(d.firstShift) << ", \"moran_i\": [";
                for (std::size_t k = 0; k < d.scores.size(); ++k) j << (k ? ", " : "") << number(d.scores[k]);
                // A search that settled on no delay gives null, which keeps it apart from a chosen
                // delay of 0.
                j << "], \"flow_delay_s\": " << (d.chosen ? number(*d.chosen) : std::string("null")) << "}";
            }
            j << "]";
        }
        j << "}";
    }
    j << "]";
    // The class range is written only together with the maps, so the infinite starting range of an
    // undrawn report does not show up here.
    if (maps) j << ", \"maps\": " << mapsJson(*maps, low, high);
    const std::vector<std::string> head = headline(pairs, labels, maps, message);
    j << ", \"headline\": {\"columns\": " << jsonList(headlineColumns()) << ", \"values\": " << jsonList(head)
      << "}, \"message\": " << (message.empty() ? std::string("null") : jsonString(message)) << "}\n";
    return j.str();
}

// The title block's title and date of a report.
rp::ReportPages titledPages(const ReportOptions& o, const std::vector<std::string>& labels) {
    rp::ReportPages pages;
    // Without a title of the user's own, the labels are joined after the prefix: "Yield report:
    // 2022, 2023".
    pages.title = o.title ? *o.title : "Yield report: ";
    if (!o.title)
        for (std::size_t i = 0; i < labels.size(); ++i) pages.title += (i ? ", " : "") + labels[i];
    pages.date = utcNow();
    pages.yieldUnit = o.yieldUnit;
    return pages;
}

// A report's pages of pairs already compared, its maps, and its PDF.
struct DrawnReport {
    rp::ReportPages pages;
    std::unique_ptr<ReportMapForms> maps;
    // An inverted, empty range to start from: `high` is minus infinity, and any finite value
    // narrows both ends. `low` must stay declared first, as `high` is computed from it.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    std::string message;  // the PDF could not be saved: why
};

// Fills the pages of `pairs`, makes the maps as tarvel-map makes them and
// writes the PDF under a temporary name, renamed into place when complete.
// `options`: the comparison's options, as the settings name them.
DrawnReport drawReport(const ReportOptions& o, const std::vector<std::string>& labels,
                       const std::vector<PairForm>& pairs, const std::string& options, std::ostream& err) {
    DrawnReport d;
    d.pages = titledPages(o, labels);
    rp::ReportPages& pages = d.pages;
    // Comes before the maps because it finds `low` and `high`, from which their classes are made.
    fillPages(o, labels, pairs, options, pages, d.low, d.high);
    ensureGuiApplication();
    // The locale Qt's application takes at its start, also where it was
    // started before the comparison (in a batch's copy of its process).
    std::setlocale(LC_ALL, "");
    d.maps =
        std::make_unique<ReportMapForms>(makeReportMaps(o.fields, labels, o.yield, d.low, d.high, o.method));
    const ReportMapForms& maps = *d.maps;
    for (const auto& v : maps.fields)
        for (const std::string& m : v->messages) err << "tarvel-report: map: " << visibleText(m) << '\n';
    for (const std::string& m : maps.comparison->messages)
        err << "tarvel-report: map: " << visibleText(m) << '\n';
    map_viewer::ViewerForm& c = *maps.comparison->form;
    // The viewer's caption and its messages go onto the page as well as to `err`, so a reader of
    // the PDF alone learns why a comparison map is missing.
    if (!c.lblComparison.caption.empty()) pages.differenceLines.push_back(c.lblComparison.caption);
    for (const std::string& m : maps.comparison->messages)
        pages.differenceLines.push_back("The comparison maps could not be made: " + m);

    // Holds plain pointers to the viewers' forms, which `d.maps` owns; they stay valid because the
    // PDF is written before `d` is handed back.
    gui::report::ReportMaps pdfMaps;
    // The labels and the field maps are matched by index, so both must keep the order of o.fields.
    // The -1 stands where the comparison's entries below carry the handle of a layer.
    for (std::size_t i = 0; i < maps.fields.size(); ++i)
        pdfMaps.fields.push_back(
            {labels[i] + ": " + o.yield + (o.yieldUnit.empty() ? "" : " (" + o.yieldUnit + ")"),
             maps.fields[i]->form.get(), -1});
    // The comparison's layers are named by the fields' labels ("2023 − 2022 (YLD_VOL_DR)").
    for (int h : c.lastComparisonLayers) pdfMaps.differences.push_back({c.Map1.LayerName(h), &c, h});
    // `o.pdf` must hold a path here. A failure to save is returned in `message` beside the
    // finished pages and maps, so runReport can still put them in the JSON.
    d.message = saveAtomically(*o.pdf, [&](const std::string& tmp) {
        return gui::report::writeReportPdf(pages, pdfMaps, tmp,
                                           o.letter ? gui::report::Paper::Letter : gui::report::Paper::A4);
    });
    return d;
}

}  // namespace

const std::vector<std::string>& headlineColumns() {
    // This order is the order of the CSV's columns and of the JSON's headline. Built once at the
    // first call and kept until the program ends, so the returned reference stays valid.
    static const std::vector<std::string> columns = {"label_a",
                                                     "label_b",
                                                     "used_a",
                                                     "used_b",
                                                     "mean_a",
                                                     "mean_b",
                                                     "mean_change_pct",
                                                     "means_p",
                                                     "spatial_means_p",
                                                     "median_a",
                                                     "median_b",
                                                     "medians_p",
                                                     "sd_a",
                                                     "sd_b",
                                                     "variances_p",
                                                     "histograms_p",
                                                     "slope_a",
                                                     "slope_b",
                                                     "slopes_p",
                                                     "difference_mean",
                                                     "share_b_higher_pct",
                                                     "high_stable_pct",
                                                     "low_stable_pct",
                                                     "unstable_pct",
                                                     "message"};
    return columns;
}

int runReport(const ReportOptions& given, std::ostream& err) {
    const std::vector<std::string> labels = given.labels.empty() ? defaultLabels(given.fields) : given.labels;

    std::vector<std::unique_ptr<PairRun>> pairs;
    std::string message;
    // N fields make N - 1 pairs, each field against the one before it. The loop stops after the
    // first pair with a message; that pair is already in the list, so its JSON is reported too.
    for (std::size_t b = 1; b < given.fields.size() && message.empty(); ++b) {
        pairs.push_back(runPair(given, b - 1, b, err));
        if (pairs.back()->message) message = pairs.back()->outcome.reason;
    }
    // Without --yield-unit the unit the fields' sources give (task data), as
    // the first pair's window knows it.
    ReportOptions o = given;
    // Can only be done after the comparison, as the unit is read from the first pair's form. The
    // comparisons ran on `given` and do not see this value; the pages, maps and JSON do.
    if (o.yieldUnit.empty() && !pairs.empty())
        o.yieldUnit = stats_form::comparisonYieldUnit(*pairs.front()->form);

    std::vector<PairForm> forms;
    // Pointers into `pairs`, which lives until this method returns and so outlasts the drawing.
    for (const auto& p : pairs) forms.push_back({p->a, p->b, p->form.get()});
    std::string options;
    for (const std::string& a : o.compareArgs) options += (options.empty() ? "" : " ") + a;
    DrawnReport drawn;
    // Gives the JSON its title and date when a comparison failed; a drawn report replaces the
    // whole object, title included.
    drawn.pages = titledPages(o, labels);
    if (message.empty()) {
        drawn = drawReport(o, labels, forms, options, err);
        message = drawn.message;
    }
    const rp::ReportPages& pages = drawn.pages;
    const ReportMapForms* maps = drawn.maps.get();
    const double low = drawn.low, high = drawn.high;

    // Composed before any JSON or CSV is saved, so it tells of a failed comparison or PDF but not
    // of a failure to save those two files.
    const std::string jsonText = reportJson(o, labels, pairs, pages, maps, low, high, message);

    // 0 means all was done, 1 that a comparison or a file failed; runReportCommand adds 2 for a
    // wrong command line. The two saves below can only raise the status to 1, and a failed JSON
    // does not keep the CSV from being tried.
    int status = message.empty() ? 0 : 1;
    if (!message.empty()) err << "tarvel-report: " << visibleText(message) << '\n';
    if (o.json) {
        const std::string why =
            saveAtomically(*o.json, [&](const std::string& tmp) { return writeText(tmp, jsonText); });
        if (!why.empty()) {
            err << "tarvel-report: " << visibleText(why) << '\n';
            status = 1;
        }
    }
    if (o.csv) {
        std::string csv;
        for (std::size_t k = 0; k < headlineColumns().size(); ++k)
            csv += (k ? "," : "") + headlineColumns()[k];
        csv += '\n';
        // Has as many cells as the header, also after a failure, so rows from several reports can
        // be put under one header.
        const std::vector<std::string> head = headline(pairs, labels, maps, message);
        for (std::size_t k = 0; k < head.size(); ++k) csv += (k ? "," : "") + csvCell(head[k]);
        csv += '\n';
        const std::string why =
            saveAtomically(*o.csv, [&](const std::string& tmp) { return writeText(tmp, csv); });
        if (!why.empty()) {
            err << "tarvel-report: " << visibleText(why) << '\n';
            status = 1;
        }
    }
    return status;
}

int runReportCommand(const std::vector<std::string>& args, std::ostream& err) {
    const ParsedReportCommandLine cl = parseReportCommandLine(args);
    // Only a request for one report passes. Help, version and the other modes are refused along
    // with real errors, with the usage text and status 2.
    if (!cl.error.empty() || cl.mode != ReportMode::Single || cl.help || cl.version) {
        err << "tarvel-report: "
            << visibleText(cl.error.empty() ? "not the command line of one report" : cl.error) << "\n\n"
            << reportUsageText();
        return 2;
    }
    // Runs before the comparison, and its result is held in a named variable so that it lives
    // until runReport has returned.
    const auto sourceNotes = prepareSources(sourceOptionsIn(cl.report.compareArgs), "tarvel-report", err);
    return runReport(cl.report, err);
}

void prepareReportProcess() {
    // The RowProcesses constructor calls this before rows start, so that a forked copy inherits
    // the work done here instead of repeating it.
    ensureGuiApplication();
    // A page of the pages' fonts at their sizes and a picture, written to
    // memory: the fonts found and their glyphs loaded, the PDF writer's and
    // the image formats' parts set up.
    {
        // Declared before the writer that uses it, as the painter comes after the writer: they are
        // taken down in reverse order. The page itself is thrown away with the buffer.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&sink);
        QPainter p(&pdf);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::gray);
        // Two weights at 13 sizes, 7 to 13 in halves, make 26 fonts. Halves are exact in binary,
        // so the loop does reach 13.
        for (const bool bold : {false, true})
            for (double size = 7; size <= 13; size += 0.5) {
                p.setFont(gui::report::pageFont(size, bold));
                p.drawText(QPointF(10, 10), QStringLiteral("Aa0123456789.,:;%()-+ \u2264\u2013\u2212"));
            }
        p.drawImage(QRectF(0, 0, 8, 8), picture);
        p.end();
    }
    { const map::detail::GdalQuiet registered; }
    // Undoes the locale that starting Qt's application brings in. A C++ program begins in "C", so
    // the comparisons in a copied process read and write numbers as in a fresh one, with a point
    // as the decimal sign.
    std::setlocale(LC_ALL, "C");
}

namespace {

// A column list's entry "i - NAME" as its name.
std::string columnName(const std::string& entry) {
    const auto dash = entry.find(" - ");
    // Cuts at the first separator only: "3 - YIELD" gives "YIELD", and "3 - A - B" gives "A - B".
    // An entry without one is taken whole.
    return dash == std::string::npos ? entry : entry.substr(dash + 3);
}

}  // namespace

std::string saveWindowReport(const stats_form::StatsForm& f, const std::string& path) {
    // Filled from what the window shows now; options with no counterpart here, such as the page
    // size, keep the defaults of ReportOptions. The comparison is not run again, so the form must
    // already hold its results.
    ReportOptions o;
    o.fields = {f.cmbSF.text, f.cmbSF2.text};
    o.yield = columnName(f.cmbSource.text);
    o.yieldUnit = stats_form::comparisonYieldUnit(f);
    if (f.chkPlotGraphs.checked()) o.regressor = columnName(f.cmbRegress.text);
    o.pdf = path;
    std::string options = "as set in the statistics window";
    std::vector<std::string> ticked;
    if (f.chkSpatial.checked()) ticked.push_back(f.chkSpatial.caption);
    if (f.chkClean.checked()) ticked.push_back(f.chkClean.caption);
    if (f.chkPlotGraphs.checked()) ticked.push_back(f.chkPlotGraphs.caption);
    // With two boxes ticked this gives "as set in the statistics window (first, second)"; with
    // none there are no brackets at all.
    for (std::size_t i = 0; i < ticked.size(); ++i) options += (i ? ", " : " (") + ticked[i];
    if (!ticked.empty()) options += ")";
    std::ostringstream said;
    // The form serves as the single pair, fields 0 and 1. What drawReport says goes into a local
    // stream that is not read, so the caller gets only the returned text, empty when the PDF was
    // saved.
    const DrawnReport d = drawReport(o, defaultLabels(o.fields), {{0, 1, &f}}, options, said);
    return d.message;
}

}  // namespace tarvel::app
