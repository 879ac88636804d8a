#pragma once
// Typed values of a named parameter set and their text forms in a profile
// file: integers in decimal, floating values as "%.15g" (C locale), texts
// as they are (quoted when blanks or quotes at their ends would be lost).
#include <cstdint>
#include <string>

class ProfileStore;

class CBaseParam {
public:
    enum Type { Long = 0, Double = 1, Text = 2 };

    virtual ~CBaseParam() = default;
    virtual int GetType() const = 0;
    // 1 when the key is present, else 0 with the value reset.
    int ReadProfile(ProfileStore& store, const std::string& section, const std::string& key,
                    const std::string& file);
    // The profile write's answer; false for a value that cannot be stored.
    virtual bool WriteProfile(ProfileStore& store, const std::string& section, const std::string& key,
                              const std::string& file) const;
    // The text written for the value.
    virtual std::string ToText() const = 0;
    // Whether the value can be written so that it reads back unchanged.
    virtual bool Storable() const { return true; }
    // The value from the text read, or its reset value for null.
    virtual void SetFromText(const std::string* text) = 0;
};

class CLongParam : public CBaseParam {
public:
    explicit CLongParam(int32_t v = 0) : value(v) {}
    int GetType() const override { return Long; }
    void SetFromText(const std::string* text) override;
    std::string ToText() const override;
    // Leading blanks, sign and digits, clamped to 32 bits; 0 for no number.
    static int32_t Parse(const std::string& text);
    int32_t value;
};

class CDoubleParam : public CBaseParam {
public:
    explicit CDoubleParam(double v = 0.0) : value(v) {}
    int GetType() const override { return Double; }
    void SetFromText(const std::string* text) override;
    std::string ToText() const override;
    // The leading decimal number; 0.0 for none and for results that are not finite.
    static double Parse(const std::string& text);
    double value;
};

class CStringParam : public CBaseParam {
public:
    explicit CStringParam(std::string v = {}) : value(std::move(v)) {}
    int GetType() const override { return Text; }
    void SetFromText(const std::string* text) override;
    std::string ToText() const override;
    bool Storable() const override;   // no CR or LF
    std::string value;

    static constexpr size_t kMaxBytes = 1023;
};
