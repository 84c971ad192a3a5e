#include "ddzTrackball.h"

#include "ddzViewMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallestAngle = 1e-5;

void multiply(const double* a, const double* b, double* product) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) product[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    }
}

void identity(double* r) {
    std::fill(r, r + 9, 0.0);
    r[0] = r[4] = r[8] = 1;
}

}  // namespace

void ddzTrackballAnchor(ddzDViewAnchor& a, double dx, double dy, double radius, bool forceBall) {
    a.ballX = dx, a.ballY = dy;
    const double d2 = dx * dx + dy * dy;
    const double z = d2 < radius * radius ? std::sqrt(radius * radius - d2) : 0.0;
    a.ball = z != 0.0 || forceBall;
    a.rimRadius = std::sqrt(d2);
}

bool ddzTrackballStep(ddzDViewAnchor& a, double dx, double dy, double w, double h, double radius,
                      ddzTrackballAxes axes, double* r) {
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(radius >= 1.0) || !(w > 0) || !(h > 0)) return false;
    double mx = dx - a.ballX, my = dy - a.ballY;
    if (axes == ddzTrackballAxes::VerticalOnly) mx = 0;
    if (axes == ddzTrackballAxes::HorizontalOnly) my = 0;
    if (std::fabs(mx) < 1 && std::fabs(my) < 1) return false;
    identity(r);
    bool turned = false;
    if (a.ball) {
        // The smaller motion counts by its share of the larger one: a drag turns mostly about one axis.
        if (std::fabs(my) <= std::fabs(mx)) my *= std::fabs(my) / std::fabs(mx);
        else mx *= std::fabs(mx) / std::fabs(my);
        // Upward motion turns the near side up (about x), rightward motion turns it right (about y).
        const double alpha = -2 * my / h, beta = 2 * mx / w;
        double step[9], product[9];
        if (std::fabs(alpha) > kSmallestAngle) {
            ddzAxisRotation(0, alpha, step);
            std::copy(step, step + 9, r);
            turned = true;
        }
        if (std::fabs(beta) > kSmallestAngle) {
            ddzAxisRotation(1, beta, step);
            multiply(step, r, product);
            std::copy(product, product + 9, r);
            turned = true;
        }
    } else {
        // The angle swept about the centre, from the triangle of the two radii and the motion;
        // its sense from the turn of the pointer. A radius at the centre defines no angle.
        const double c = std::sqrt(dx * dx + dy * dy), d2 = mx * mx + my * my;
        const double r0 = a.rimRadius;  // the anchor's distance from the centre
        if (c < 1e-6 || r0 < 1e-6) {
            a.ballX = dx, a.ballY = dy, a.rimRadius = c;
            return false;
        }
        const double k = (c * c + r0 * r0 - d2) / (2 * c * r0);
        const double theta = std::fabs(k) <= 1 ? -std::acos(k) : 0.0;
        double s = std::sin(theta);
        if (dy * a.ballX - dx * a.ballY < 0) s = -s;
        const double spin[9] = {std::cos(theta), s, 0, -s, std::cos(theta), 0, 0, 0, 1};
        std::copy(spin, spin + 9, r);
        turned = std::fabs(theta) > kSmallestAngle;
    }
    if (turned) a.ballX = dx, a.ballY = dy, a.rimRadius = std::sqrt(dx * dx + dy * dy);
    return turned;
}
