#pragma once
// The four faces of a label, and tables kept per face.
//
// A face is a Face, never a bare number: a function that takes one cannot be
// handed a face that does not exist. Numbers come in only from outside (the
// project files, which count the faces from 0, and the windows' control
// arrays); faceAt() turns them into faces at that edge, once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

enum class Face : std::uint8_t { Inner = 0, Front = 1, Back = 2, Disk = 3 };

constexpr int FaceCount = 4;

// Every face, in the order the files keep them.
inline constexpr std::array<Face, FaceCount> AllFaces{Face::Inner, Face::Front, Face::Back, Face::Disk};

// The face's number: 0 front inner, 1 front, 2 back, 3 disc, as the files and
// the control arrays count them.
constexpr int faceNumber(Face f) { return int(f); }

// The face of a number read from outside; none when it names no face.
constexpr std::optional<Face> faceAt(int n)
{
    if (n < 0 || n >= FaceCount)
        return std::nullopt;
    return Face(n);
}

// A table with one element per face, indexed by the face.
template <class T>
struct FaceArray : std::array<T, FaceCount> {
    constexpr T &operator[](Face f) { return std::array<T, FaceCount>::operator[](std::size_t(f)); }
    constexpr const T &operator[](Face f) const { return std::array<T, FaceCount>::operator[](std::size_t(f)); }
};

