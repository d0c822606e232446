// The fast current search must give exactly what the step walk gives: same bits, on curves of
// single modules and long strings, on the voltages the evaluation samples and on the awkward
// ones (the model's Uoc and just below it, voltages met exactly at a step, tiny voltages).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "measurement/diode_model.h"

namespace dravik {
namespace {

struct Mismatch {
  DiodeParams params;
  double U;
  double fast;
  double walk;
};

class SearchComparison {
 public:
  void Compare(const DiodeParams& p, double U) {
    ++compared_;
    const double fast = CalcIfromU(p, U, IfromUSearch::Fast);
    const double walk = CalcIfromU(p, U, IfromUSearch::StepWalk);
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(walk)) {
      mismatches_.push_back({p, U, fast, walk});
    }
  }

  // The voltages worth comparing on one curve.
  void CompareCurve(const DiodeParams& p, double Upmax, std::mt19937_64& rng) {
    bool failed;
    const double uoc = CalcUfromI(p, 0, failed);
    const double step = p.IscM / 1000;
    for (int j = 26; j <= 50; j += 3)
      Compare(p, (50 - j) * Upmax / 25);
    std::uniform_real_distribution<double> anywhere(-0.05, 1.05);
    for (int n = 0; n < 4; ++n)
      Compare(p, anywhere(rng) * uoc);
    Compare(p, uoc);
    Compare(p, std::nextafter(uoc, 0.0));
    Compare(p, std::numeric_limits<double>::denorm_min());
    Compare(p, 1e-12 * uoc);
    // Voltages met exactly at a step, and their neighbours.
    std::uniform_int_distribution<int> any_step(1, 1001);
    for (int n = 0; n < 3; ++n) {
      const double u_k = CalcUfromI(p, any_step(rng) * step, failed);
      Compare(p, u_k);
      Compare(p, std::nextafter(u_k, -1.0));
      Compare(p, std::nextafter(u_k, 1e300));
    }
  }

  int compared() const { return compared_; }

  void ExpectNone() const {
    EXPECT_TRUE(mismatches_.empty()) << mismatches_.size() << " of " << compared_ << " differ";
    for (std::size_t n = 0; n < mismatches_.size() && n < 5; ++n) {
      const Mismatch& m = mismatches_[n];
      ADD_FAILURE() << "Rs " << m.params.Rs << " Ut " << m.params.Ut << " I0 " << m.params.I0
                    << " IscM " << m.params.IscM << " U " << m.U << ": fast " << m.fast << ", walk "
                    << m.walk;
    }
  }

 private:
  int compared_ = 0;
  std::vector<Mismatch> mismatches_;
};

double LogUniform(std::mt19937_64& rng, double lo, double hi) {
  std::uniform_real_distribution<double> d(std::log(lo), std::log(hi));
  return std::exp(d(rng));
}

TEST(IfromUSearch, FastSearchEqualsTheWalkOnModulesAndStrings) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> current_ratio(0.5, 0.99);
  std::uniform_real_distribution<double> voltage_ratio(0.55, 0.92);
  SearchComparison comparison;
  int curves = 0;
  while (curves < 3000) {
    // From one cell to a string of 1500 V; from a small cell to modules in parallel.
    const double Uoc = LogUniform(rng, 0.5, 1500);
    const double Isc = LogUniform(rng, 0.02, 60);
    const double Upmax = voltage_ratio(rng) * Uoc;
    const double Ipmax = current_ratio(rng) * Isc;
    DiodeParams p;
    if (!CalcDiodeParams(Upmax, Ipmax, Uoc, Isc, p)) continue;
    ++curves;
    comparison.CompareCurve(p, Upmax, rng);
  }
  comparison.ExpectNone();
  EXPECT_GT(comparison.compared(), 60000);
}

// Parameters no data sheet gives: the fast search must step aside where the curve may not
// fall (Rs < 0, Ut <= 0) and agree at the borders where it still may (Rs = 0).
TEST(IfromUSearch, FastSearchEqualsTheWalkOnRawParameters) {
  std::mt19937_64 rng(7);
  const std::vector<double> rs = {-0.5, -1e-9, 0.0, 1e-12, 0.3, 40};
  const std::vector<double> ut = {-2, 1e-6, 0.05, 1.5, 400};
  const std::vector<double> i0 = {1e-300, 1e-25, 1e-10, 1e-3, 2};
  const std::vector<double> isc = {4.9e-324, 1e-300, 1e-3, 9.2, 1e6};
  SearchComparison comparison;
  for (const double r : rs) {
    for (const double u : ut) {
      for (const double i : i0) {
        for (const double s : isc) {
          const DiodeParams p{r, u, i, s};
          bool failed;
          comparison.CompareCurve(p, 0.8 * CalcUfromI(p, 0, failed), rng);
        }
      }
    }
  }
  comparison.ExpectNone();
}

}  // namespace
}  // namespace dravik
