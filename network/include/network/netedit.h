// What the network properties editor stores into the model: the ranges of the
// net and system fields, the statistics mode and topology bits, membership and
// roles (with the star-net master rule), the member's antenna height and
// direction, the power/threshold/gain unit conversions, the link colour
// thresholds and the propagation choice, and the editor's backup copies
// (cancel, copy and paste of a whole net). The window only reads its controls
// and calls these.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/model.h"
#include "platform/constants.h"

// Where the editor was left, kept between openings during one run: the page
// (0..4), the unit (1-based) of the station list and the system (1-based) of
// the system list.
extern int16_t gNetEditTab;
extern int16_t gNetEditUnit;
extern int16_t gNetEditSystem;

// Stores a field value into a Single of the model, unless the stored value
// already reads as that value in its shown form (so showing a value and
// storing it back never changes the stored bits). Returns whether it stored.
bool StoreSingleField(float& field, double value);

// Ranges of the editor's numeric fields.
struct FieldRange {
  double min;
  double max;
};
inline constexpr FieldRange kFreqRange{0.1, 100000};          // MHz
inline constexpr FieldRange kFreqUsualRange{20, 20000};       // MHz, white background
inline constexpr FieldRange kPercentRange{0.001, 99.999};     // time, locations, situations
inline constexpr FieldRange kRefractivityRange{250, 400};     // N-units
inline constexpr FieldRange kGroundRange{0.0001, 10000};      // conductivity, permittivity
inline constexpr FieldRange kRelaysRange{0, 20};
inline constexpr FieldRange kClutterRange{0, 100};            // %
inline constexpr FieldRange kPowerRange{0, 1000000};          // W
inline constexpr FieldRange kThresholdUvRange{0.0001, 2000};  // µV
inline constexpr FieldRange kLineLossRange{0, 500};           // dB
inline constexpr FieldRange kGainRange{-50, 100};             // dBi
inline constexpr FieldRange kAntHeightRange{0.5, 99999};      // m
inline constexpr FieldRange kExtraLossRange{0, 1000};         // dB/m
inline constexpr FieldRange kAzimuthRange{0, 359.9};          // degrees
inline constexpr FieldRange kTiltRange{-90, 90};              // degrees
inline constexpr FieldRange kLinkLevelRange{-49, 49};         // dB

// Whether a frequency lies in the usual range (white background).
bool FrequencyIsUsual(double mhz);
// Maximum relays from the (clamped) field value: halves to the even number.
int16_t RelaysOf(double value);
// Statistics mode with the variability part (below 100) replaced by i, or
// with the hundreds (1 cities, 2 forest) replaced by i.
int16_t StatModeWithVariability(int16_t mode, int i);
int16_t StatModeWithClutter(int16_t mode, int i);
// Topology field with the topology (low byte) replaced; the visible bit kept.
int16_t TopologyWith(int16_t field, int topology);
int16_t TopologyWithVisible(int16_t field, bool visible);

// --- Unit conversions of the system fields ---
double DbmOfWatts(double watts);          // 10 log10(Max(1E-12, W)) + 30
double WattsOfDbm(double dbm);
// DbmOfMicrovolts, MicrovoltsOfDbm and kDbiOverDbd: platform/constants.h.
// The least power DbmOfWatts reads, and its level: a level below it is no
// power at all.
inline constexpr double kLeastPower__w = 1E-12;
inline constexpr double kLeastPower__dbm = -90;

// --- Paired system fields ---
// Three system fields show their value in two boxes, each in its own unit:
// the power in W and dBm, the receiver threshold in µV and dBm, the antenna
// gain in dBi and dBd. Typing into either box rewrites the other; the value
// stored is the first box's number kept within its range (a text that is no
// number counts as 0), whichever box was typed into.
struct FieldPair {
  FieldRange range;                   // of the first box
  double (*toSecond)(double first);   // the first box's unit into the second's
  double (*toFirst)(double second);   // and back
  int firstDecimals;                  // of the first box's text written from the second
  int secondDecimals;                 // of the second box's text written from the first
  bool storedInSecondUnit;            // the model holds the second box's unit (the threshold's dBm)
};
extern const FieldPair kPowerFieldPair;      // W, dBm (below -90 dBm: 0 W)
extern const FieldPair kThresholdFieldPair;  // µV, dBm
extern const FieldPair kGainFieldPair;       // dBi, dBd

// What typing into a box of a pair gives: the other box's new text, the
// colours of the boxes' texts as the range check gives them (red outside the
// range, and the second box red when it holds no number), and the value to
// store in the model's unit. An unset member leaves that box or the model as
// it is.
struct FieldPairUpdate {
  std::optional<std::string> firstText, secondText;
  std::optional<int32_t> firstColour, secondColour;
  std::optional<double> stored;
};
// The first box's text changed. `shownStored` is the stored value while a
// system is only being shown (nothing is stored then): a value stored in the
// second box's unit goes into that box as it is, not as the first box reads
// it within its range.
FieldPairUpdate FirstFieldOfPairChanged(const FieldPair& pair, std::string_view text,
                                        std::optional<double> shownStored = std::nullopt);
// The second box's text changed: a number rewrites the first box, which
// gives the value stored; a text that is no number changes nothing but its
// own colour.
FieldPairUpdate SecondFieldOfPairChanged(const FieldPair& pair, std::string_view text);

// --- Membership and per-unit settings ---
inline constexpr uint8_t kRoleMaster = 0;
inline constexpr uint8_t kRoleSlave = 1;

// The role shown for a unit: its stored role, or 0 when that lies beyond the
// roles of the topology (roleCount entries).
int ShownRole(int16_t net, int16_t unit, int roleCount);
// Stores the member bit from the list's check box, keeping the role; a role
// beyond the topology's becomes 0. Out-of-range indices do nothing.
void StoreMembership(int16_t net, int16_t unit, bool member, int roleCount);
// Stores a chosen role (which makes the unit a member). With the star-net
// master rule on (star topology and the option ticked), choosing the master
// role gives every other unit of the net the slave role, members and
// non-members alike; their member bits stay.
void StoreRole(int16_t net, int16_t unit, int role, bool masterRule);
// Whether the master rule applies to the net: star topology and the option.
bool MasterRuleApplies(int16_t net, bool optionTicked);
// Stores the system chosen in the member's system list (list index m; at
// least system 1). Returns the system stored.
int16_t StoreMemberSystem(int16_t net, int16_t unit, int listIndex);
// Stores the member's own antenna height, clamped to the height range; 0
// (the system's height) when `own` is false.
void StoreMemberHeight(int16_t net, int16_t unit, bool own, double metres);
// Stores a fixed direction from the field values (clamped degrees), in
// tenths, halves to even.
void StoreMemberAzimuth(int16_t net, int16_t unit, double degrees);
void StoreMemberTilt(int16_t net, int16_t unit, double degrees);
// Aims the antenna at unit k.
void StoreMemberAimedAt(int16_t net, int16_t unit, int16_t k);
// The unit an azimuth value aims at (value - 10000), or 0 for a fixed one.
int16_t AimedUnitOf(int16_t azimuth);
// Ticks all units of the net, or unticks them all when every one is ticked
// already (the list's Ctrl+A). Roles and every other setting stay; a role
// beyond the topology's becomes 0 for a member. Returns the new state.
bool ToggleAllMembers(int16_t net, int roleCount);

// What the antenna pattern viewer is given for a member or a system.
struct AntennaView {
  std::string file;      // pattern file ("" = omnidirectional)
  double gain = 0;       // dBi, gAntGainA
  double azimuth = -2;   // direction to mark; negative = none
  double elevation = 0;  // elevation of the direction to mark
  double tilt = 0;       // antenna elevation angle, degrees
  double pointing = 0;   // antenna azimuth (gStyle.antAzt), one decimal
};
// The view of the member's antenna in the net (aimed or fixed).
AntennaView MemberAntennaView(int16_t net, int16_t unit);

// --- Link colour thresholds and propagation choice ("Stijl" page) ---

// The level shown for a threshold byte: (byte And 127) - 50.
int LinkLevelOf(uint8_t byte);
// The three threshold bytes from the page: the level texts (green, yellow;
// read in the user's number format), the three colour boxes (red, yellow,
// green) and the black background box. A level text that is no number keeps
// that byte's stored level; every enable bit follows its box either way.
std::array<uint8_t, 3> EncodeLinkThresholds(const std::array<uint8_t, 3>& previous,
                                            const std::string& greenText,
                                            const std::string& yellowText,
                                            const std::array<bool, 3>& colourBoxes,
                                            bool blackBackground);
// Model selector: 2 without the two-ray model, else 1 for "Interferentie",
// 0 for "Normaal".
int32_t ModelSelectorOf(bool twoRay, bool interference);

// --- Backup copies of the editor ---

// The model as the editor found it, with net slot 0 as the clipboard of
// "Kopieer net" (not filled when taken).
struct NetEditorBackup {
  std::vector<NetRecord> nets;            // 0..nets
  std::vector<double> clutter;            // 0..nets
  std::vector<SystemRecord> systems;      // 1..systems at [s - 1]
  std::vector<float> extraLoss;
  std::vector<std::string> antenna;
  int16_t netCount = 0, unitCount = 0;
  // (0..nets) x (1..units): element (n, u) at u - 1 + n * units.
  std::vector<uint8_t> member;
  std::vector<int16_t> systemOf;
  std::vector<float> height;
  std::vector<int16_t> azimuth;
  std::vector<int16_t> tilt;
  bool clipboardFilled = false;
  // The radio-systems library number: network files hold it, so choosing
  // another library changes the network ("Annuleren" keeps the choice).
  int16_t radioSysIndex = 0;
};
NetEditorBackup TakeNetEditorBackup();
// Puts every system, net and per-net-per-unit value back ("Annuleren"); slot
// 0 is not used. Does nothing when the tables changed size meanwhile.
void RestoreNetEditorBackup(const NetEditorBackup& b);
// Whether the network differs from the copies (nets, systems, memberships,
// the radio-systems library number).
bool ModelDiffersFromBackup(const NetEditorBackup& b);
// "Kopieer net" and "plakken net" through slot 0; false when the net does not
// exist (or nothing was copied yet).
bool CopyNetToClipboard(NetEditorBackup& b, int16_t net);
bool PasteNetFromClipboard(const NetEditorBackup& b, int16_t net);
