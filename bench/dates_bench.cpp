// The locale date reader and the date writer against the C library doing the
// same day/month/year work: strptime from a text to the fields of a struct
// tm and on to a day count, strftime from a day count back to a text. Both
// sides take a date alone and a date with a time; the peers fix the field
// order in the format, the reader finds it from the regional settings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <time.h>

#include <ctime>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/platform.h"

namespace {

struct Italian {
  Italian() { qor::setRegional(*qor::regionalPreset("it-IT")); }
};

// A clock the reader never needs here (every text has its year).
class FixedClock : public qor::LinuxPlatform {
 public:
  double now() override { return 46373; }
};

// Days from 30 December 1899 of a civil date, as the peers' part of the work.
int64_t serialDay(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 693899;
}

void civil(int64_t z, int& y, int& m, int& d) {
  z += 693899;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Twelve dates spread over the years, so no branch is learnt by heart.
const char* const kDates[] = {"25/12/2006", "01/01/1900", "29/02/2008", "15/06/1975",
                              "31/10/2031", "07/03/1999", "12/08/2012", "30/04/1950",
                              "18/11/2024", "09/09/2009", "28/02/2100", "04/07/1776"};
const char* const kDateTimes[] = {
    "25/12/2006 10:30:15", "01/01/1900 00:00:01", "29/02/2008 23:59:59", "15/06/1975 12:00:00",
    "31/10/2031 08:15:00", "07/03/1999 17:45:30", "12/08/2012 06:06:06", "30/04/1950 21:10:00",
    "18/11/2024 13:13:13", "09/09/2009 09:09:09", "28/02/2100 11:11:11", "04/07/1776 04:07:00"};
constexpr size_t kCount = std::size(kDates);

std::vector<qor::Text> utf16(const char* const* texts) {
  std::vector<qor::Text> out;
  for (size_t i = 0; i < kCount; ++i) out.push_back(qor::fromUtf8(texts[i]));
  return out;
}

void ReadDate(benchmark::State& state) {
  Italian it;
  FixedClock clock;
  const auto texts = utf16(kDates);
  size_t i = 0;
  for (auto _ : state) {
    double serial = 0;
    benchmark::DoNotOptimize(qor::readDate(texts[i], serial, clock));
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(ReadDate);

void Strptime(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    benchmark::DoNotOptimize(strptime(kDates[i], "%d/%m/%Y", &tm));
    double serial = static_cast<double>(serialDay(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(Strptime);

void ReadDateTime(benchmark::State& state) {
  Italian it;
  FixedClock clock;
  const auto texts = utf16(kDateTimes);
  size_t i = 0;
  for (auto _ : state) {
    double serial = 0;
    benchmark::DoNotOptimize(qor::readDate(texts[i], serial, clock));
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(ReadDateTime);

void StrptimeDateTime(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    benchmark::DoNotOptimize(strptime(kDateTimes[i], "%d/%m/%Y %H:%M:%S", &tm));
    double serial = static_cast<double>(serialDay(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) +
                    (tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec) / 86400.0;
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(StrptimeDateTime);

std::vector<double> serials(const char* const* texts) {
  FixedClock clock;
  std::vector<double> out;
  for (const auto& t : utf16(texts)) {
    double s = 0;
    qor::readDate(t, s, clock, *qor::regionalPreset("it-IT"));
    out.push_back(s);
  }
  return out;
}

void WriteDate(benchmark::State& state) {
  Italian it;
  const auto days = serials(kDates);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qor::writeDate(days[i], u"dd/mm/yyyy"));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(WriteDate);

// The peer writes into a text of its own, as the writer returns one.
void Strftime(benchmark::State& state) {
  const auto days = serials(kDates);
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    civil(static_cast<int64_t>(days[i]), tm.tm_year, tm.tm_mon, tm.tm_mday);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
    benchmark::DoNotOptimize(std::string(buf, n));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(Strftime);

void WriteDateTime(benchmark::State& state) {
  Italian it;
  const auto moments = serials(kDateTimes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qor::writeDate(moments[i], u"dd/mm/yyyy hh:nn:ss"));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(WriteDateTime);

void StrftimeDateTime(benchmark::State& state) {
  const auto moments = serials(kDateTimes);
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    const double s = moments[i];
    const auto day = static_cast<int64_t>(s);
    const auto secs = static_cast<int64_t>((s - static_cast<double>(day)) * 86400.0 + 0.5);
    civil(day, tm.tm_year, tm.tm_mon, tm.tm_mday);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_hour = static_cast<int>(secs / 3600);
    tm.tm_min = static_cast<int>(secs / 60 % 60);
    tm.tm_sec = static_cast<int>(secs % 60);
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
    benchmark::DoNotOptimize(std::string(buf, n));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(StrftimeDateTime);

// The date text form, which every date variant joined to a text goes through.
void DateText(benchmark::State& state) {
  Italian it;
  const auto moments = serials(kDateTimes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qor::dateText(moments[i]));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(DateText);

}  // namespace

BENCHMARK_MAIN();
