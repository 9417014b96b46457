#pragma once

namespace tarn
{
// A source of one modulation value per audio sample.
class Generator
{
public:
    virtual ~Generator() = default;

    // The current output, without advancing.
    virtual float getSample() const = 0;

    virtual int getPolarity() const = 0;
};
} // namespace tarn
