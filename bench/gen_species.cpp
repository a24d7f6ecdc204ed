// Writes a synthetic ReaxFF species file in the layout LAMMPS gives it: per block a header line
// "#  Timestep    No_Moles    No_Specs" followed by the formulas right-aligned in 12-character
// columns, then the number line ("%11d", then one 12-character column per value). The first block
// holds every atom as a single-atom species; later blocks hold a mix of small gas molecules,
// mid-size fragments drawn from a fixed vocabulary and a few large clusters that shed atoms as the
// run goes on. With --own F, every block also holds on average F clusters of its own (20 to 120
// carbons) whose formulas no earlier block had, so that the distinct formulas grow by about F per
// block. Every block accounts for exactly the system's atoms. The output depends only on the
// parameters and the seed.
//
//   gen_species --atoms 20000 --blocks 25000 --species 330 --out big.species.out
//   gen_species --atoms 20000 --blocks 15000 --species 330 --own 2.5 --out long.species.out
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // In [lo, hi].
  std::int64_t range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

private:
  std::uint64_t state_;
};

struct Comp {
  std::int64_t c = 0, h = 0, o = 0;
  std::int64_t atoms() const { return c + h + o; }
};

std::string formulaOf(const Comp& m) {
  std::string s;
  auto put = [&s](char sym, std::int64_t n) {
    if (n <= 0) return;
    s += sym;
    if (n > 1) s += std::to_string(n);
  };
  put('C', m.c);
  put('H', m.h);
  put('O', m.o);
  return s;
}

struct Params {
  std::int64_t atoms = 20000;
  std::int64_t blocks = 25000;
  std::int64_t species = 330;
  std::uint64_t seed = 1;
  std::int64_t step = 100;
  double gas = 0.10;      // share of the atoms in gas molecules at the end of the run
  double churn = 0.05;    // chance per block that a cluster changes its formula
  std::int64_t clusters = 4;
  std::int64_t vocabulary = 4000;
  double own = 0.0;       // clusters per block with a formula new to the file
  std::string out;
};

[[noreturn]] void usage(const char* msg) {
  std::fprintf(
      stderr,
      "%s\nusage: gen_species --out FILE [--atoms N] [--blocks N] [--species N] [--seed N]\n"
      "                   [--step N] [--gas F] [--churn P] [--clusters N] [--vocabulary N] [--own F]\n",
      msg);
  std::exit(2);
}

Params parseArgs(int argc, char** argv) {
  Params p;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) usage(("missing value for " + a).c_str());
    const char* v = argv[++i];
    char* end = nullptr;
    auto num = [&]() {
      long long n = std::strtoll(v, &end, 10);
      if (*end != '\0' || n < 0) usage(("bad value for " + a).c_str());
      return static_cast<std::int64_t>(n);
    };
    auto real = [&]() {
      double d = std::strtod(v, &end);
      if (*end != '\0' || d < 0 || d > 1) usage(("bad value for " + a).c_str());
      return d;
    };
    // A mean count per block, up to 50.
    auto rate = [&]() {
      double d = std::strtod(v, &end);
      if (*end != '\0' || !(d >= 0 && d <= 50)) usage(("bad value for " + a).c_str());
      return d;
    };
    if (a == "--atoms") p.atoms = num();
    else if (a == "--blocks") p.blocks = num();
    else if (a == "--species") p.species = num();
    else if (a == "--seed") p.seed = static_cast<std::uint64_t>(num());
    else if (a == "--step") p.step = num();
    else if (a == "--gas") p.gas = real();
    else if (a == "--churn") p.churn = real();
    else if (a == "--clusters") p.clusters = num();
    else if (a == "--vocabulary") p.vocabulary = num();
    else if (a == "--own") p.own = rate();
    else if (a == "--out") p.out = v;
    else usage(("unknown option " + a).c_str());
  }
  if (p.out.empty()) usage("--out is required");
  if (p.atoms < 100) usage("--atoms must be at least 100");
  if (p.blocks < 1) usage("--blocks must be at least 1");
  if (p.species < 10) usage("--species must be at least 10");
  if (p.clusters < 1) usage("--clusters must be at least 1");
  if (p.step < 1) usage("--step must be at least 1");
  if (p.vocabulary < 10) usage("--vocabulary must be at least 10");
  if ((p.blocks - 1) * p.step > 2147483647LL) usage("--blocks times --step exceeds the timestep range");
  return p;
}

class Writer {
public:
  explicit Writer(std::FILE* f) : f_(f) { buf_.reserve(1 << 20); }
  ~Writer() { flush(); }
  void column(const std::string& s, std::size_t width) {
    if (s.size() < width) buf_.append(width - s.size(), ' ');
    buf_ += s;
  }
  // " %11s" / " %11d": a blank, then the text right-aligned in 11 characters (wider texts push on).
  void cell(const std::string& s) {
    buf_ += ' ';
    column(s, 11);
  }
  void raw(const char* s) { buf_ += s; }
  void endLine() {
    buf_ += '\n';
    if (buf_.size() > (1 << 20) - 65536) flush();
  }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
      std::perror("gen_species: write");
      std::exit(1);
    }
    buf_.clear();
  }

private:
  std::FILE* f_;
  std::string buf_;
};

struct Species {
  std::string name;
  std::int64_t count;
};

struct GasShare {
  Comp comp;
  double share;  // of the remaining carbon, oxygen or hydrogen
};

}  // namespace

int main(int argc, char** argv) {
  const Params p = parseArgs(argc, argv);
  Rng rng(p.seed);

  // System composition: cellulose-like, C6H10O5.
  Comp total;
  total.c = std::llround(static_cast<double>(p.atoms) * 6.0 / 21.0);
  total.o = std::llround(static_cast<double>(p.atoms) * 5.0 / 21.0);
  total.h = p.atoms - total.c - total.o;

  // Fragment vocabulary: sizes skewed towards small, hydrogen and oxygen in cellulose-like ratios.
  std::vector<Comp> vocab;
  std::vector<double> vocabCum;
  {
    std::unordered_set<std::string> seen;
    double cum = 0;
    for (std::int64_t tries = 0; static_cast<std::int64_t>(vocab.size()) < p.vocabulary && tries < 1000 * p.vocabulary;
         ++tries) {
      Comp m;
      m.c = 1 + static_cast<std::int64_t>(16.0 * std::pow(rng.uniform(), 2.0));
      m.h = std::max<std::int64_t>(1, std::llround(static_cast<double>(m.c) * (1.0 + 0.8 * rng.uniform())));
      m.o = std::llround(static_cast<double>(m.c) * (0.4 + 0.6 * rng.uniform()));
      if (!seen.insert(formulaOf(m)).second) continue;
      vocab.push_back(m);
      cum += 1.0 / std::pow(static_cast<double>(vocab.size()) + 10.0, 1.1);
      vocabCum.push_back(cum);
    }
  }

  // Large clusters: at the start they hold 45% of the atoms, at the end 15%.
  auto clusterShare = [](double t) { return 0.45 - 0.30 * t; };
  std::vector<Comp> clusters(static_cast<std::size_t>(p.clusters));
  std::vector<double> clusterWeight(clusters.size());
  for (double& w : clusterWeight) w = 0.5 + rng.uniform();
  auto reshape = [&](std::size_t i, double t, double noise) {
    double wsum = 0;
    for (double w : clusterWeight) wsum += w;
    const double f = clusterShare(t) * clusterWeight[i] / wsum;
    auto jitter = [&]() { return 1.0 + noise * (2.0 * rng.uniform() - 1.0); };
    clusters[i].c = std::max<std::int64_t>(1, std::llround(static_cast<double>(total.c) * f * jitter()));
    clusters[i].h = std::llround(static_cast<double>(total.h) * f * jitter());
    clusters[i].o = std::llround(static_cast<double>(total.o) * f * jitter());
  };
  for (std::size_t i = 0; i < clusters.size(); ++i) reshape(i, 0.0, 0.01);

  const std::vector<GasShare> carbonGas = {
      {{1, 0, 1}, 0.30}, {{1, 0, 2}, 0.20}, {{1, 4, 0}, 0.08}, {{2, 4, 0}, 0.08}, {{2, 2, 0}, 0.05},
      {{1, 2, 1}, 0.06}, {{2, 2, 1}, 0.06}, {{1, 3, 0}, 0.04}, {{1, 1, 1}, 0.03}, {{2, 3, 0}, 0.02},
      {{2, 6, 0}, 0.01}, {{1, 2, 0}, 0.02}, {{2, 4, 1}, 0.01}, {{3, 6, 0}, 0.01}, {{1, 4, 1}, 0.01},
      {{2, 3, 1}, 0.01}};
  const std::vector<GasShare> oxygenGas = {
      {{0, 2, 1}, 0.60}, {{0, 1, 1}, 0.10}, {{0, 0, 2}, 0.06}, {{0, 2, 2}, 0.02}, {{0, 1, 2}, 0.02}};
  const std::vector<GasShare> hydrogenGas = {{{0, 2, 0}, 0.60}};

  std::FILE* f = std::fopen(p.out.c_str(), "wb");
  if (!f) {
    std::perror(("gen_species: " + p.out).c_str());
    return 1;
  }
  std::uint64_t molecules = 0, speciesTotal = 0;
  std::unordered_set<std::string> distinct;
  {
    Writer w(f);
    // First block: every atom on its own.
    w.raw("#  Timestep    No_Moles    No_Specs");
    w.cell("C");
    w.cell("H");
    w.cell("O");
    w.endLine();
    w.column("0", 11);
    for (std::int64_t v : {p.atoms, std::int64_t{3}, total.c, total.h, total.o}) w.cell(std::to_string(v));
    w.endLine();
    molecules += static_cast<std::uint64_t>(p.atoms);
    speciesTotal += 3;
    distinct.insert({"C", "H", "O"});

    std::vector<Species> block;
    std::unordered_map<std::string, std::size_t> where;
    for (std::int64_t b = 1; b < p.blocks; ++b) {
      const double t = p.blocks > 2 ? static_cast<double>(b - 1) / static_cast<double>(p.blocks - 2) : 0.0;
      block.clear();
      where.clear();
      auto add = [&](const Comp& m, std::int64_t n) {
        if (n <= 0 || m.atoms() == 0) return;
        std::string name = formulaOf(m);
        auto [it, fresh] = where.try_emplace(name, block.size());
        if (fresh) block.push_back({std::move(name), n});
        else block[it->second].count += n;
      };

      for (std::size_t i = 0; i < clusters.size(); ++i)
        if (b == 1 || rng.uniform() < p.churn) reshape(i, t, 0.01);
      Comp rest = total;
      for (const Comp& m : clusters) {
        rest.c -= m.c;
        rest.h -= m.h;
        rest.o -= m.o;
        add(m, 1);
      }

      // Clusters of this block's own, each with a formula no block had before.
      const double gasShare = 0.02 + (p.gas - 0.02) * t;
      Comp reserve{std::llround(static_cast<double>(total.c) * gasShare),
                   std::llround(static_cast<double>(total.h) * gasShare),
                   std::llround(static_cast<double>(total.o) * gasShare)};
      if (p.own > 0) {
        std::int64_t wanted = static_cast<std::int64_t>(p.own);
        if (rng.uniform() < p.own - static_cast<double>(wanted)) ++wanted;
        for (std::int64_t tries = 0; wanted > 0 && tries < 1000; ++tries) {
          Comp m;
          m.c = rng.range(20, 120);
          m.h = std::llround(static_cast<double>(m.c) * (1.0 + 0.8 * rng.uniform()));
          m.o = std::llround(static_cast<double>(m.c) * (0.4 + 0.6 * rng.uniform()));
          if (rest.c - m.c < reserve.c || rest.h - m.h < reserve.h || rest.o - m.o < reserve.o) continue;
          const std::string name = formulaOf(m);
          if (distinct.count(name) || where.count(name)) continue;
          rest.c -= m.c;
          rest.h -= m.h;
          rest.o -= m.o;
          add(m, 1);
          --wanted;
        }
      }

      // Fragments until the species target is met or only the gas share is left.
      const std::int64_t target = std::llround(static_cast<double>(p.species) * (0.9 + 0.2 * rng.uniform()));
      const std::int64_t fragmentTarget = std::max<std::int64_t>(0, target - p.clusters - 22);
      std::int64_t misses = 0, fragments = 0;
      while (fragments < fragmentTarget && misses < 2000) {
        const double u = rng.uniform() * vocabCum.back();
        const std::size_t k =
            static_cast<std::size_t>(std::lower_bound(vocabCum.begin(), vocabCum.end(), u) - vocabCum.begin());
        const Comp& m = vocab[std::min(k, vocab.size() - 1)];
        const double r = rng.uniform();
        std::int64_t n = r < 0.85 ? 1 : r < 0.97 ? 2 : 3;
        while (n > 0 && (rest.c - n * m.c < reserve.c || rest.h - n * m.h < reserve.h ||
                         rest.o - n * m.o < reserve.o))
          --n;
        if (n == 0 || where.count(formulaOf(m))) {
          ++misses;
          continue;
        }
        rest.c -= n * m.c;
        rest.h -= n * m.h;
        rest.o -= n * m.o;
        add(m, n);
        ++fragments;
      }

      // Gas takes exactly what is left, the remainder as single atoms.
      auto fill = [&](const std::vector<GasShare>& gases, std::int64_t base, std::int64_t Comp::*key) {
        for (const GasShare& g : gases) {
          const double share = g.share * (0.8 + 0.4 * rng.uniform());
          std::int64_t n = static_cast<std::int64_t>(static_cast<double>(base) * share /
                                                     static_cast<double>(g.comp.*key));
          if (g.comp.c) n = std::min(n, rest.c / g.comp.c);
          if (g.comp.h) n = std::min(n, rest.h / g.comp.h);
          if (g.comp.o) n = std::min(n, rest.o / g.comp.o);
          rest.c -= n * g.comp.c;
          rest.h -= n * g.comp.h;
          rest.o -= n * g.comp.o;
          add(g.comp, n);
        }
      };
      fill(carbonGas, rest.c, &Comp::c);
      add({1, 0, 0}, rest.c);
      rest.c = 0;
      fill(oxygenGas, rest.o, &Comp::o);
      add({0, 0, 1}, rest.o);
      rest.o = 0;
      fill(hydrogenGas, rest.h, &Comp::h);
      add({0, 1, 0}, rest.h);
      rest.h = 0;

      // LAMMPS lists species in the order it meets them along the atom ids: effectively shuffled.
      for (std::size_t i = block.size(); i > 1; --i)
        std::swap(block[i - 1], block[static_cast<std::size_t>(rng.range(0, static_cast<std::int64_t>(i) - 1))]);

      std::int64_t moles = 0;
      for (const Species& s : block) moles += s.count;
      w.raw("#  Timestep    No_Moles    No_Specs");
      for (const Species& s : block) {
        w.cell(s.name);
        distinct.insert(s.name);
      }
      w.endLine();
      w.column(std::to_string(b * p.step), 11);
      w.cell(std::to_string(moles));
      w.cell(std::to_string(block.size()));
      for (const Species& s : block) w.cell(std::to_string(s.count));
      w.endLine();
      molecules += static_cast<std::uint64_t>(moles);
      speciesTotal += block.size();
    }
  }
  if (std::fclose(f) != 0) {
    std::perror("gen_species: close");
    return 1;
  }
  std::fprintf(stderr,
               "gen_species: %s: atoms=%lld blocks=%lld molecules=%llu species/block=%.1f "
               "molecules/block=%.1f distinct formulas=%zu\n",
               p.out.c_str(), static_cast<long long>(p.atoms), static_cast<long long>(p.blocks),
               static_cast<unsigned long long>(molecules),
               static_cast<double>(speciesTotal) / static_cast<double>(p.blocks),
               static_cast<double>(molecules) / static_cast<double>(p.blocks), distinct.size());
  return 0;
}
