// The locale date reader and the date writer against the C library doing the
// same day/month/year work: strptime from a text to the fields of a struct
// tm and on to a day count, strftime from a day count back to a text (the
// day count by the library's calendar on both sides). Both sides take a date alone and a date with a time; the peers fix the field
// order in the format, the reader finds it from the regional settings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <time.h>

#include <ctime>
#include <string>
#include <vector>

#include "values/calendar.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"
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

void readEach(benchmark::State& state, const char* const* dates) {
  Italian it;
  FixedClock clock;
  const auto texts = utf16(dates);
  size_t i = 0;
  for (auto _ : state) {
    double serial = 0;
    benchmark::DoNotOptimize(qor::readDate(texts[i], serial, clock));
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}

void ReadDate(benchmark::State& state) { readEach(state, kDates); }
BENCHMARK(ReadDate);

void Strptime(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    benchmark::DoNotOptimize(strptime(kDates[i], "%d/%m/%Y", &tm));
    double serial = static_cast<double>(qor::dayFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
    benchmark::DoNotOptimize(serial);
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(Strptime);

void ReadDateTime(benchmark::State& state) { readEach(state, kDateTimes); }
BENCHMARK(ReadDateTime);

void StrptimeDateTime(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    benchmark::DoNotOptimize(strptime(kDateTimes[i], "%d/%m/%Y %H:%M:%S", &tm));
    double serial = static_cast<double>(qor::dayFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) +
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

void writeEach(benchmark::State& state, const char* const* dates, const char16_t* pattern) {
  Italian it;
  const auto moments = serials(dates);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qor::writeDate(moments[i], pattern));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}

// The peer writes into a text of its own, as the writer returns one.
void strftimeEach(benchmark::State& state, const char* const* dates, const char* format) {
  const auto moments = serials(dates);
  size_t i = 0;
  for (auto _ : state) {
    std::tm tm{};
    const double s = moments[i];
    const auto day = static_cast<int64_t>(s);
    const auto secs = static_cast<int64_t>((s - static_cast<double>(day)) * 86400.0 + 0.5);
    qor::civilFromDay(day, tm.tm_year, tm.tm_mon, tm.tm_mday);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_hour = static_cast<int>(secs / 3600);
    tm.tm_min = static_cast<int>(secs / 60 % 60);
    tm.tm_sec = static_cast<int>(secs % 60);
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    benchmark::DoNotOptimize(std::string(buf, n));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}

void WriteDate(benchmark::State& state) { writeEach(state, kDates, u"dd/mm/yyyy"); }
BENCHMARK(WriteDate);
void Strftime(benchmark::State& state) { strftimeEach(state, kDates, "%d/%m/%Y"); }
BENCHMARK(Strftime);
void WriteDateTime(benchmark::State& state) { writeEach(state, kDateTimes, u"dd/mm/yyyy hh:nn:ss"); }
BENCHMARK(WriteDateTime);
void StrftimeDateTime(benchmark::State& state) { strftimeEach(state, kDateTimes, "%d/%m/%Y %H:%M:%S"); }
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

// Dat2Str beside the date writer of the same mask (goal: at most 1.5 times).
void Dat2Str(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const auto moments = serials(kDateTimes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(q.Dat2Str(qor::DateValue{moments[i]}));
    i = i + 1 == kCount ? 0 : i + 1;
  }
}
BENCHMARK(Dat2Str);
void WriteDateYearMonthDay(benchmark::State& state) { writeEach(state, kDateTimes, u"yyyymmdd"); }
BENCHMARK(WriteDateYearMonthDay);

}  // namespace

BENCHMARK_MAIN();
