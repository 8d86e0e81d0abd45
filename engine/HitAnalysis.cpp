#include "engine/LoopData.h"

std::vector<int> LoopData::findHits (float) const
{
    return { 0 };
}

std::vector<Bone> LoopData::classify (const std::vector<int>& hitList) const
{
    return std::vector<Bone> (hitList.size(), Bone::other);
}

KindGuess LoopData::detectKind() const
{
    return {};
}
