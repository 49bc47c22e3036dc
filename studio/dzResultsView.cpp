// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzResultsView.h"

#include <dzFrdResult.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double defaultYaw = 35;
constexpr double defaultPitch = 25;
// Degrees per pixel dragged, and per arrow key.
constexpr double dragRate = 0.5;
constexpr double keyStep = 5;
// The legend's colour bands: a banded scale shows the field's contours on flat triangles.
constexpr int bands = 12;

// Blue, cyan, green, yellow, red: the scale that result viewers of the field share.
QColor colourAt(double t)
{
    static const std::array<std::array<double, 3>, 5> stops = {{{0.10, 0.20, 0.85},
                                                                {0.05, 0.75, 0.95},
                                                                {0.15, 0.80, 0.25},
                                                                {0.98, 0.85, 0.10},
                                                                {0.90, 0.15, 0.10}}};
    t = std::min(1.0, std::max(0.0, t)) * (stops.size() - 1);
    const int at = std::min(int(t), int(stops.size()) - 2);
    const double f = t - at;
    QColor colour;
    colour.setRgbF(stops[at][0] + f * (stops[at + 1][0] - stops[at][0]),
                   stops[at][1] + f * (stops[at + 1][1] - stops[at][1]),
                   stops[at][2] + f * (stops[at + 1][2] - stops[at][2]));
    return colour;
}

// The band of a value between low and high; a field that is the same everywhere is in the
// middle one.
int bandOf(double value, double low, double high)
{
    if (!(high > low))
        return bands / 2;
    return std::min(bands - 1, std::max(0, int((value - low) / (high - low) * bands)));
}

// A corner of a face on the screen with the field's value there.
struct Corner
{
    QPointF at;
    double value;
};

// The part of a convex polygon where the value (linear between corners) is at least bound
// (above) or at most bound.
std::vector<Corner> clipped(const std::vector<Corner> &polygon, double bound, bool above)
{
    std::vector<Corner> kept;
    kept.reserve(polygon.size() + 2);
    auto inside = [&](const Corner &c) { return above ? c.value >= bound : c.value <= bound; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner &from = polygon[i];
        const Corner &to = polygon[(i + 1) % polygon.size()];
        if (inside(from))
            kept.push_back(from);
        if (inside(from) != inside(to)) {
            const double t = (bound - from.value) / (to.value - from.value);
            kept.push_back({from.at + t * (to.at - from.at), bound});
        }
    }
    return kept;
}

QColor bandColour(int band)
{
    return colourAt((band + 0.5) / bands);
}

// 1, 2 or 5 times a power of ten, at most value.
double niceBelow(double value)
{
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    const double mantissa = value / power;
    return (mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1) * power;
}

// The deck's header line "** units: length mass time force stress power temperature", which
// the deck writer puts at the top of NAME.inp.
QStringList deckUnits(const QString &frdPath)
{
    const QFileInfo info(frdPath);
    QFile deck(info.dir().filePath(info.completeBaseName() + QStringLiteral(".inp")));
    QStringList units;
    if (deck.open(QIODevice::ReadOnly)) {
        static const QRegularExpression header(QStringLiteral("^\\*\\*\\s*units:\\s*(.*)$"));
        for (int line = 0; line < 20 && !deck.atEnd(); ++line) {
            const QRegularExpressionMatch match =
                    header.match(QString::fromUtf8(deck.readLine()).trimmed());
            if (match.hasMatch()) {
                units = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                break;
            }
        }
    }
    while (units.size() < 7)
        units.append(QString());
    return units;
}

QString number(double value)
{
    return QString::number(value, 'g', 4);
}

// Shows the factor as it is (50, 0.25, 1200), not with a fixed count of decimals, in the
// locale's digits without group separators, as the box reads them back.
class dzScaleBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double value) const override
    {
        QString text = locale().toString(value, 'g', 10);
        text.remove(locale().groupSeparator());
        return text;
    }
};

} // namespace

class dzResultsCanvas : public QWidget
{
public:
    explicit dzResultsCanvas(dzResultsView::Private *d, QWidget *parent)
        : QWidget(parent)
        , d(d)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(320, 240);
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    dzResultsView::Private *d;
    QPoint m_last;
};

struct dzResultsView::Private
{
    dzResultsView *q = nullptr;
    QString path;
    QString error;
    QStringList units;

    // What is drawn: node positions, displacements (empty without), the outer triangles and a
    // value per node for each field the result has (NaN where the field has none).
    std::vector<float> positions;
    std::vector<float> displacements;
    std::vector<std::array<int, 3>> triangles;
    QList<Field> fields;
    QVector<QVector<double>> values; // by index into fields
    QVector<std::array<double, 2>> ranges;
    int shown = -1;
    std::array<double, 3> centre {{0, 0, 0}};
    double size = 0;
    double largestDisplacement = 0;

    double scale = 0;
    double yaw = defaultYaw;
    double pitch = defaultPitch;

    QComboBox *chooser = nullptr;
    dzScaleBox *scaleBox = nullptr;
    QLabel *scaleLabel = nullptr;
    QLabel *message = nullptr;
    QStackedWidget *stack = nullptr;
    dzResultsCanvas *canvas = nullptr;

    void reset()
    {
        path.clear();
        error.clear();
        positions.clear();
        displacements.clear();
        triangles.clear();
        fields.clear();
        values.clear();
        ranges.clear();
        shown = -1;
        size = largestDisplacement = scale = 0;
    }

    void addField(Field field, QVector<double> perNode)
    {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (double value : perNode) {
            if (std::isnan(value))
                continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (low > high)
            return; // no node has a value
        fields.append(field);
        values.append(std::move(perNode));
        ranges.append(std::array<double, 2> {{low, high}});
    }

    void load(const dzFrdResult &result);
    void updateControls();
    void paint(QPainter &painter, const QRect &area) const;
    void paintLegend(QPainter &painter, const QRect &area) const;
};

void dzResultsView::Private::load(const dzFrdResult &result)
{
    const int nodes = result.nodeCount();
    positions.assign(result.coordinates().begin(), result.coordinates().end());
    const QVector<std::array<int, 3>> outer = result.outerFaces();
    triangles.assign(outer.begin(), outer.end());

    std::array<double, 3> low, high;
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    for (int node = 0; node < nodes; ++node) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], double(positions[3 * node + axis]));
            high[axis] = std::max(high[axis], double(positions[3 * node + axis]));
        }
    }
    size = 0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = (low[axis] + high[axis]) / 2;
        size += (high[axis] - low[axis]) * (high[axis] - low[axis]);
    }
    size = std::sqrt(size);

    if (result.hasField(QStringLiteral("DISP"))) {
        const dzFrdResult::Field u = result.field(QStringLiteral("DISP"));
        if (u.components() >= 3) {
            displacements.resize(3 * nodes);
            QVector<double> magnitude(nodes);
            for (int node = 0; node < nodes; ++node) {
                double squares = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    const double value = u.value(node, axis);
                    // A node without a displacement is drawn where it is.
                    displacements[3 * node + axis] = std::isnan(value) ? 0.f : float(value);
                    squares += value * value;
                }
                magnitude[node] = std::sqrt(squares);
            }
            addField(DisplacementMagnitude, magnitude);
            largestDisplacement = fields.isEmpty() ? 0 : ranges.last()[1];
        }
    }
    addField(VonMisesStress, result.vonMises());
    if (result.hasField(QStringLiteral("NDTEMP"))) {
        const dzFrdResult::Field t = result.field(QStringLiteral("NDTEMP"));
        QVector<double> temperature(nodes, std::numeric_limits<double>::quiet_NaN());
        for (int node = 0; node < nodes && t.components() > 0; ++node)
            temperature[node] = t.value(node, 0);
        addField(Temperature, temperature);
    }
    // Displacements a tenth of the part's size show the shape of the deformation without hiding
    // the part; ones that are larger already are drawn as they are.
    scale = largestDisplacement > 0 && size > 0
            ? std::max(1.0, niceBelow(0.1 * size / largestDisplacement))
            : 0;
    shown = fields.isEmpty() ? -1 : 0;
}

void dzResultsView::Private::updateControls()
{
    const QSignalBlocker blockChooser(chooser);
    const QSignalBlocker blockScale(scaleBox);
    chooser->clear();
    for (Field field : fields)
        chooser->addItem(fieldName(field), int(field));
    chooser->setCurrentIndex(shown);
    chooser->setEnabled(!fields.isEmpty());
    scaleBox->setValue(scale);
    scaleBox->setEnabled(!displacements.empty());
    scaleLabel->setEnabled(!displacements.empty());
    message->setText(error);
    stack->setCurrentWidget(error.isEmpty() ? static_cast<QWidget *>(canvas) : message);
    canvas->update();
}

void dzResultsView::Private::paint(QPainter &painter, const QRect &area) const
{
    QLinearGradient background(area.topLeft(), area.bottomLeft());
    background.setColorAt(0, QColor(0xf4, 0xf6, 0xfa));
    background.setColorAt(1, QColor(0xc9, 0xd2, 0xde));
    painter.fillRect(area, background);
    if (shown < 0 || triangles.empty())
        return;

    const int legendWidth = std::min(170, area.width() / 3);
    const QRect plot = area.adjusted(8, 8, -legendWidth, -28);

    // Turn about the vertical axis (y), then tilt towards the viewer; y is up on the screen and
    // the viewer looks along -z.
    const double a = yaw * M_PI / 180, b = pitch * M_PI / 180;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const std::array<std::array<double, 3>, 3> rotation = {
            {{{ca, 0, sa}}, {{sb * sa, cb, -sb * ca}}, {{-cb * sa, sb, cb * ca}}}};
    const int nodes = int(positions.size() / 3);
    std::vector<float> view(3 * nodes);
    double left = std::numeric_limits<double>::infinity(), right = -left, bottom = left,
           top = -left;
    for (int node = 0; node < nodes; ++node) {
        double p[3];
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] = positions[3 * node + axis] - centre[axis];
            if (!displacements.empty())
                p[axis] += scale * displacements[3 * node + axis];
        }
        for (int row = 0; row < 3; ++row) {
            view[3 * node + row] = float(rotation[row][0] * p[0] + rotation[row][1] * p[1]
                                         + rotation[row][2] * p[2]);
        }
        left = std::min(left, double(view[3 * node]));
        right = std::max(right, double(view[3 * node]));
        bottom = std::min(bottom, double(view[3 * node + 1]));
        top = std::max(top, double(view[3 * node + 1]));
    }
    // The part as it is seen now fills the plot, however it is turned or deformed.
    const double width = right - left, height = top - bottom;
    const double zoom = width > 0 || height > 0 ? 0.94
                    * std::min(width > 0 ? plot.width() / width : HUGE_VAL,
                               height > 0 ? plot.height() / height : HUGE_VAL)
                                                : 1;
    const QPointF middle(plot.center().x() - zoom * (left + right) / 2,
                         plot.center().y() + zoom * (bottom + top) / 2);

    struct Face
    {
        float depth;
        int triangle;
        float light;
    };
    std::vector<Face> faces;
    faces.reserve(triangles.size() / 2 + 1);
    // The light comes from the upper left, slightly from behind the viewer.
    const double light[3] = {-0.35, 0.55, 0.76};
    for (int t = 0; t < int(triangles.size()); ++t) {
        const float *p0 = &view[3 * triangles[t][0]];
        const float *p1 = &view[3 * triangles[t][1]];
        const float *p2 = &view[3 * triangles[t][2]];
        const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        // Outer faces wind counter-clockwise seen from outside: one facing away is hidden.
        if (n[2] <= 0)
            continue;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double lambert = (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / length;
        faces.push_back({p0[2] + p1[2] + p2[2], t, float(0.45 + 0.55 * std::max(0.0, lambert))});
    }
    // The painter's algorithm: far faces first.
    std::sort(faces.begin(), faces.end(),
              [](const Face &x, const Face &y) { return x.depth < y.depth; });

    const QVector<double> &field = values.at(shown);
    const double low = ranges.at(shown)[0], high = ranges.at(shown)[1];
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen;
    pen.setWidth(0);
    auto fill = [&](const QPointF *points, int count, QColor colour, float light) {
        colour.setRgbF(colour.redF() * light, colour.greenF() * light, colour.blueF() * light);
        // An outline in the face's own colour closes the seams between neighbours.
        pen.setColor(colour);
        painter.setPen(pen);
        painter.setBrush(colour);
        painter.drawPolygon(points, count);
    };
    Corner corners[3];
    QPointF points[8];
    for (const Face &face : faces) {
        const std::array<int, 3> &triangle = triangles[face.triangle];
        for (int c = 0; c < 3; ++c) {
            const float *p = &view[3 * triangle[c]];
            corners[c] = {QPointF(middle.x() + zoom * p[0], middle.y() - zoom * p[1]),
                          field.at(triangle[c])};
        }
        const double least = std::min({corners[0].value, corners[1].value, corners[2].value});
        const double most = std::max({corners[0].value, corners[1].value, corners[2].value});
        if (std::isnan(corners[0].value + corners[1].value + corners[2].value)) {
            for (int c = 0; c < 3; ++c)
                points[c] = corners[c].at;
            fill(points, 3, QColor(0x9a, 0x9a, 0x9a), face.light);
            continue;
        }
        // The field is linear over the triangle: each band it crosses is the part of the
        // triangle between the band's bounds, so that the bands meet in straight contours.
        const int first = bandOf(least, low, high), last = bandOf(most, low, high);
        for (int band = first; band <= last; ++band) {
            std::vector<Corner> piece(corners, corners + 3);
            if (band > first)
                piece = clipped(piece, low + (high - low) * band / bands, true);
            if (band < last)
                piece = clipped(piece, low + (high - low) * (band + 1) / bands, false);
            const int count = std::min(int(piece.size()), 8);
            if (count < 3)
                continue;
            for (int c = 0; c < count; ++c)
                points[c] = piece[c].at;
            fill(points, count, bandColour(band), face.light);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    const QRect caption(plot.left(), plot.bottom() + 4, plot.width(), 22);
    const QString deformation = displacements.empty() ? QString()
            : scale > 0 ? dzResultsView::tr("Deformation scale \u00d7%1").arg(number(scale))
                        : dzResultsView::tr("Undeformed shape");
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, deformation);
    paintLegend(painter,
                QRect(area.right() - legendWidth + 1, area.top(), legendWidth, area.height()));
}

void dzResultsView::Private::paintLegend(QPainter &painter, const QRect &area) const
{
    const Field field = fields.at(shown);
    const QString unit = q->unit();
    const double low = ranges.at(shown)[0], high = ranges.at(shown)[1];
    QFont bold = painter.font();
    bold.setBold(true);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();

    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.setFont(bold);
    // As many lines as the name and its unit take in the legend's width.
    const QString heading = unit.isEmpty() ? fieldName(field)
                                           : QStringLiteral("%1 [%2]").arg(fieldName(field), unit);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRect title(area.left() + 4, area.top() + 10, area.width() - 12, 2 * line + 4);
    title.setHeight(std::max(title.height(),
                             QFontMetrics(bold).boundingRect(title, flags, heading).height()));
    painter.drawText(title, flags, heading);
    painter.setFont(q->font());

    const int top = title.bottom() + line;
    const int bottom = area.bottom() - line - 12;
    const int barWidth = 18;
    const QRect bar(area.left() + 6, top, barWidth, std::max(bands, bottom - top));
    for (int band = 0; band < bands; ++band) {
        const int y0 = bar.bottom() + 1 - (band + 1) * bar.height() / bands;
        const int y1 = bar.bottom() + 1 - band * bar.height() / bands;
        painter.fillRect(QRect(bar.left(), y0, bar.width(), y1 - y0), bandColour(band));
    }
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    // The values at every other band boundary, the range's ends in full.
    painter.setPen(QColor(0x20, 0x20, 0x20));
    for (int boundary = 0; boundary <= bands; boundary += 2) {
        const int y = bar.bottom() + 1 - boundary * bar.height() / bands;
        const double value = low + (high - low) * boundary / bands;
        QString text = number(value);
        if (boundary == bands)
            text = dzResultsView::tr("max %1").arg(number(high));
        else if (boundary == 0)
            text = dzResultsView::tr("min %1").arg(number(low));
        painter.drawLine(bar.right() + 1, y, bar.right() + 4, y);
        painter.drawText(QRect(bar.right() + 7, y - line / 2, area.right() - bar.right() - 8, line),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void dzResultsCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    d->paint(painter, rect());
}

void dzResultsCanvas::mousePressEvent(QMouseEvent *event)
{
    m_last = event->pos();
    setFocus(Qt::MouseFocusReason);
}

void dzResultsCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->pos() - m_last;
    m_last = event->pos();
    d->q->setRotation(d->yaw + dragRate * moved.x(), d->pitch + dragRate * moved.y());
}

void dzResultsCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        d->q->setRotation(d->yaw - keyStep, d->pitch);
        break;
    case Qt::Key_Right:
        d->q->setRotation(d->yaw + keyStep, d->pitch);
        break;
    case Qt::Key_Up:
        d->q->setRotation(d->yaw, d->pitch - keyStep);
        break;
    case Qt::Key_Down:
        d->q->setRotation(d->yaw, d->pitch + keyStep);
        break;
    case Qt::Key_Home:
        d->q->setRotation(defaultYaw, defaultPitch);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

dzResultsView::dzResultsView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->q = this;
    d->chooser = new QComboBox(this);
    d->chooser->setToolTip(tr("The field that colours the part"));
    // The field's whole name stays readable in a narrow dock; the factor's box gives way.
    d->chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    d->scaleLabel = new QLabel(tr("Deformation scale:"), this);
    d->scaleBox = new dzScaleBox(this);
    d->scaleBox->setRange(0, 1e9);
    d->scaleBox->setDecimals(6);
    d->scaleBox->setPrefix(QStringLiteral("\u00d7"));
    d->scaleBox->setToolTip(tr("The factor on the displacements drawn; 0 shows the part "
                               "undeformed"));
    d->scaleLabel->setBuddy(d->scaleBox);
    d->message = new QLabel(this);
    d->message->setAlignment(Qt::AlignCenter);
    d->message->setWordWrap(true);
    d->message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->message->setMargin(24);
    d->canvas = new dzResultsCanvas(d.get(), this);
    d->stack = new QStackedWidget(this);
    d->stack->addWidget(d->canvas);
    d->stack->addWidget(d->message);

    auto *controls = new QHBoxLayout;
    controls->addWidget(d->chooser, 1);
    controls->addSpacing(12);
    controls->addWidget(d->scaleLabel);
    controls->addWidget(d->scaleBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(d->stack, 1);

    connect(d->chooser, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0 && index < d->fields.size())
                    setField(d->fields.at(index));
            });
    connect(d->scaleBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double value) { setDeformationScale(value); });
    clear();
}

dzResultsView::~dzResultsView() = default;

bool dzResultsView::showResult(const QString &frdPath)
{
    d->reset();
    d->path = frdPath;
    const dzFrdResult result = dzFrdResult::read(frdPath);
    if (!result.isValid()) {
        d->error = tr("The result cannot be shown.\n%1").arg(result.errorText());
    } else {
        d->units = deckUnits(frdPath);
        d->load(result);
        if (d->fields.isEmpty())
            d->error =
                    tr("%1 has no displacements, stresses or temperatures to show.").arg(frdPath);
        else if (d->triangles.empty())
            d->error = tr("%1 has no solid elements to draw.").arg(frdPath);
    }
    d->updateControls();
    return d->error.isEmpty();
}

void dzResultsView::clear()
{
    d->reset();
    d->updateControls();
}

QString dzResultsView::resultPath() const
{
    return d->path;
}

QString dzResultsView::errorText() const
{
    return d->error;
}

QList<dzResultsView::Field> dzResultsView::fields() const
{
    return d->error.isEmpty() ? d->fields : QList<Field>();
}

dzResultsView::Field dzResultsView::field() const
{
    return d->shown >= 0 ? d->fields.at(d->shown) : DisplacementMagnitude;
}

bool dzResultsView::setField(Field field)
{
    const int index = fields().indexOf(field);
    if (index < 0)
        return false;
    d->shown = index;
    const QSignalBlocker block(d->chooser);
    d->chooser->setCurrentIndex(index);
    d->canvas->update();
    return true;
}

QString dzResultsView::fieldName(Field field)
{
    switch (field) {
    case DisplacementMagnitude:
        return tr("Displacement magnitude");
    case VonMisesStress:
        return tr("von Mises stress");
    case Temperature:
        return tr("Temperature");
    }
    return QString();
}

QString dzResultsView::unit() const
{
    if (d->shown < 0 || d->units.size() < 7)
        return QString();
    switch (d->fields.at(d->shown)) {
    case DisplacementMagnitude:
        return d->units.at(0);
    case VonMisesStress:
        return d->units.at(4);
    case Temperature:
        return d->units.at(6);
    }
    return QString();
}

double dzResultsView::minimum() const
{
    return d->shown >= 0 ? d->ranges.at(d->shown)[0] : 0;
}

double dzResultsView::maximum() const
{
    return d->shown >= 0 ? d->ranges.at(d->shown)[1] : 0;
}

double dzResultsView::deformationScale() const
{
    return d->scale;
}

void dzResultsView::setDeformationScale(double scale)
{
    if (d->displacements.empty() || !(scale >= 0) || scale == d->scale)
        return;
    d->scale = scale;
    const QSignalBlocker block(d->scaleBox);
    d->scaleBox->setValue(scale);
    d->canvas->update();
}

bool dzResultsView::hasDisplacements() const
{
    return !d->displacements.empty();
}

double dzResultsView::yaw() const
{
    return d->yaw;
}

double dzResultsView::pitch() const
{
    return d->pitch;
}

void dzResultsView::setRotation(double yaw, double pitch)
{
    d->yaw = std::remainder(yaw, 360.0);
    // Beyond straight down or up the part would turn over.
    d->pitch = std::min(90.0, std::max(-90.0, pitch));
    d->canvas->update();
}

QComboBox *dzResultsView::fieldChooser() const
{
    return d->chooser;
}

QDoubleSpinBox *dzResultsView::scaleControl() const
{
    return d->scaleBox;
}

QLabel *dzResultsView::messageLabel() const
{
    return d->message;
}

QWidget *dzResultsView::canvas() const
{
    return d->canvas;
}
