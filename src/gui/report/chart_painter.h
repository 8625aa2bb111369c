#pragma once
// The report's charts drawn into a rectangle of a page, in points: the
// histograms of several fields on one axis, a scatter plot replayed from
// the run's drawing list with axes, horizontal bars by category and the
// flow delay search's curve; each
// with labelled axes and a legend.
#include <QFont>
#include <QPainter>
#include <QRectF>

#include "forms/report/report_pages.h"

namespace tarvel::gui::report {

// The pages' font: sans serif of that size in points, without ligatures.
QFont pageFont(double points, bool bold);

void paintHistograms(QPainter& p, const QRectF& area, const tarvel::report::Histograms& h);
void paintScatter(QPainter& p, const QRectF& area, const tarvel::report::Scatter& s);
// The records map at its own aspect within `area`, with a scale bar and
// the legend of its colours beside it.
void paintReasonMap(QPainter& p, const QRectF& area, const tarvel::report::ReasonMap& m);
void paintBars(QPainter& p, const QRectF& area, const tarvel::report::BarChart& b);
// The score of each shift as a line with a dot per shift, the shift taken
// as a red upright line named in the legend.
void paintDelayCurve(QPainter& p, const QRectF& area, const tarvel::report::DelayCurve& c);

// "Nice" tick values over [low, high], about `count` of them.
std::vector<double> niceTicks(double low, double high, int count);

}  // namespace tarvel::gui::report
