#include "box_core.h"

#include <cstdlib>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"

namespace boxsim {

namespace {

constexpr uint8_t kHeader[5] = {0xF0, 0x00, 0x00, 0x7E, 0x45};

bool HasHeader(const Bytes& m) {
  if (m.size() < 7 || m.back() != 0xF7) return false;
  for (int k = 0; k < 5; ++k)
    if (m[static_cast<size_t>(k)] != kHeader[k]) return false;
  return m[5] < 0x80;
}

}  // namespace

Box::Box(int deviceId, Faults faults)
    : deviceId_(deviceId & 7), faults_(faults), banks_(kBanks, bank::DefaultBankImage()) {}

Bytes Box::Reply(uint8_t command, uint8_t answered, uint8_t value) const {
  return {0xF0, 0x00, 0x00, 0x7E, 0x45, static_cast<uint8_t>((deviceId_ << 4) | command), answered, value, 0xF7};
}

void Box::Refuse(Reaction& r, uint8_t answered, uint8_t code, const std::string& why) {
  r.note += ": " + why;
  expectedBlock_ = 0;
  r.out.push_back({Reply(0x0E, answered, code), bank::Format("error reply %02X", code)});
}

std::vector<Outgoing> Box::Dump() const {
  std::vector<Outgoing> out;
  const bank::BankImage& image = banks_[static_cast<size_t>(current_)];
  for (int n = 0; n < 16; ++n) {
    Bytes b(kHeader, kHeader + 5);
    b.push_back(static_cast<uint8_t>((deviceId_ << 4) | 0x04));
    b.push_back(static_cast<uint8_t>(n));
    const uint8_t* data = image.bytes.data() + 256 * n;
    b.insert(b.end(), data, data + 256);
    uint8_t sum = bank::BlockChecksum(n, data);
    if (n == faults_.badChecksumBlock) sum = static_cast<uint8_t>((sum + 1) & 0x7F);
    b.push_back(sum);
    b.push_back(0xF7);
    if (n == faults_.strayStatusBlock) b.insert(b.begin() + 7 + 100, 0x90);
    if (n == faults_.missingBlock) continue;
    out.push_back({std::move(b), bank::Format("dump block %d of bank #%d", n, current_ + 1)});
  }
  for (size_t k = 0; k + 1 < out.size(); ++k) {
    if (out[k].bytes[6] == faults_.swappedBlock) {
      std::swap(out[k], out[k + 1]);
      break;
    }
  }
  return out;
}

Reaction Box::Handle(const Bytes& m) {
  Reaction r;
  if (!HasHeader(m)) {
    r.note = m.size() > 1 && m[0] == 0xF0 && m.back() != 0xF7 ? "broken message, ignored" : "not for a Knobrig64E";
    return r;
  }
  const int id = m[5] >> 4;
  const int command = m[5] & 0x0F;
  if (id != deviceId_) {
    r.note = bank::Format("for device %d, ignored", id);
    return r;
  }
  switch (command) {
    case 0x8: {
      const int wanted = m.size() == 8 ? m[6] : -1;
      r.note = bank::Format("bank change request to bank #%d", wanted + 1);
      if (wanted < 0 || wanted >= kBanks) {
        Refuse(r, 0x08, kErrBankNumber, "no such bank");
        break;
      }
      current_ = wanted;
      expectedBlock_ = 0;
      r.out.push_back({Reply(0x0F, 0x08, static_cast<uint8_t>(wanted)), "acknowledge"});
      break;
    }
    case 0x5:
      r.note = bank::Format("dump request for bank #%d", current_ + 1);
      r.out = Dump();
      break;
    case 0x4: {
      if (m.size() != 265) {
        r.note = bank::Format("dump block of %zu bytes", m.size());
        Refuse(r, 0x04, kErrBlockLength, "wrong length");
        break;
      }
      const int n = m[6];
      r.note = bank::Format("dump block %d", n);
      if (n != expectedBlock_) {
        Refuse(r, 0x04, kErrBlockOrder, bank::Format("expected block %d", expectedBlock_));
        break;
      }
      if (bank::BlockChecksum(n, m.data() + 7) != m[263]) {
        Refuse(r, 0x04, kErrChecksum, "checksum mismatch");
        break;
      }
      std::copy(m.begin() + 7, m.begin() + 263, incoming_.bytes.begin() + 256 * n);
      r.out.push_back({Reply(0x0F, 0x04, static_cast<uint8_t>(n)), "acknowledge"});
      if (++expectedBlock_ == 16) {
        banks_[static_cast<size_t>(current_)] = incoming_;
        r.storedBank = current_;
        expectedBlock_ = 0;
        r.note += bank::Format(", bank #%d stored", current_ + 1);
      }
      break;
    }
    default:
      r.note = bank::Format("command %X, ignored", command);
      break;
  }
  if (faults_.silent) r.out.clear();
  return r;
}

std::string Describe(const Bytes& m, const std::string& note) {
  std::string hex;
  const size_t shown = m.size() <= 12 ? m.size() : 8;
  for (size_t k = 0; k < shown; ++k) hex += bank::Format("%s%02X", k ? " " : "", m[k]);
  if (shown < m.size()) hex += bank::Format(" ... %02X", m.back());
  return bank::Format("%s (%zu bytes) %s", hex.c_str(), m.size(), note.c_str());
}

bool ParseBlock(const std::string& text, int& block) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v > 15) return false;
  block = static_cast<int>(v);
  return true;
}

}  // namespace boxsim
