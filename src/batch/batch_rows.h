// SPDX-License-Identifier: MIT
// Many calculations from the rows of a table: the header (which column is which), a data row
// turned into a request and its settings, and the run of a row on a host that draws nothing.
//
//   kind,tile,slope,field        one row: Drainage Area from Tile Size and Slope, with the
//   area,12,0.1,north-40         "field" column carried through; result 54.7 acre, status ok
//
// The known columns are kind (area, tile, slope, discharge, velocity), the quantities tile,
// slope, area, discharge and velocity (an empty cell is a quantity not given; the given ones
// pick the combination), and the settings material, n, dc (3/8, 1/2, 3/4, 1, other or a number
// in in/day, as the --dc option takes it) and sediment (percent); an empty or missing settings cell
// takes the default settings. Names are matched without regard to case or surrounding blanks; any
// other column is carried through untouched.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calculation/calculation.h"
#include "calculation/chartless_host.h"
#include "hydraulics/design.h"
#include "review/review.h"

namespace tilewise {

enum class BatchColumn { Kind, Tile, Slope, Area, Discharge, Velocity, Material, N, Dc, Sediment };
inline constexpr std::size_t kBatchColumnCount = 10;

class BatchHeader {
 public:
  // The header record; the complaint when it has no kind column or names a known column twice
  // ("the header names the column tile twice").
  static std::variant<BatchHeader, std::string> Read(const std::vector<std::string>& names);

  std::size_t Width() const { return width_; }
  // Where a known column stands, if the header has it.
  std::optional<std::size_t> Index(BatchColumn c) const {
    return index_[static_cast<std::size_t>(c)];
  }
  // The columns carried through: every column that is not a known one, in order.
  const std::vector<std::size_t>& Carried() const { return carried_; }

 private:
  std::size_t width_ = 0;
  std::array<std::optional<std::size_t>, kBatchColumnCount> index_{};
  std::vector<std::size_t> carried_;
};

// What a data row asks for.
struct BatchRequest {
  CalculationRequest Request;
  FixedSettings Settings;
};

// The request of a data row, or why it cannot be run: a row of another width than the header,
// no kind or an unknown one, quantities the kind does not take together, a material or
// coefficient that is not one. Quantity cells go into the input boxes as typed, so a text or a
// number out of range faults in the calculation as it would in the window.
std::variant<BatchRequest, std::string> ReadBatchRow(const BatchHeader& header,
                                                     const std::vector<std::string>& fields,
                                                     const FixedSettings& defaults);

enum class RowStatus { Ok, Fault, Error };
// "ok", "fault", "error".
const char* RowStatusName(RowStatus s);

struct RowRun {
  RowStatus Status = RowStatus::Error;
  // The messages as "TITLE: PROMPT" joined by " | " (for an error row, the complaint).
  std::string Message;
  std::vector<RecordedMessage> Messages;
  std::optional<CalculationOutcome> Outcome;
  DesignState State;
  std::optional<tilewise::Review> Review;
};

// Runs rows one after the other, each from a fresh state, on one ChartlessHost, so the chart
// lines are computed once for each settings that comes in a row.
class BatchRunner {
 public:
  BatchRunner();
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  // Runs the request through host, which is Host() or a host that hands every call on to it.
  // A result text gives ok; a fault, or an empty text (a tile search that found nothing),
  // gives fault with the calculation's own message. With review, an ok row is reviewed, its
  // velocities checked against soil.
  RowRun Run(const BatchRequest& row, CalculationHost& host, bool review,
             Soil soil = Soil::NotGiven);
  RowRun Run(const BatchRequest& row, bool review) { return Run(row, host_, review); }
  // The row that could not be read.
  static RowRun Refused(std::string complaint);

  ChartlessHost& Host() { return host_; }

 private:
  FixedSettings settings_;
  DesignState state_;
  MessageRecorder recorder_;
  ChartlessHost host_;
};

}  // namespace tilewise
