// Decoding an input's first packets to learn what its headers do not say.
#include "media/FFProbe.h"

#include "core/Format.h"

void ProbeCodecRates(AVFormatContext* AContext, std::vector<TCodecTimeBase>& ATimeBases,
                     std::vector<AVPacket*>& AQueued) {
  const unsigned count = AContext->nb_streams;
  ATimeBases.assign(count, TCodecTimeBase());
  bool video[AVMEDIA_TYPE_NB] = {};
  video[AVMEDIA_TYPE_VIDEO] = true;
  TProbeDecoders decoders(AContext, video);
  if (!decoders.Opened()) return;
  std::vector<bool> known(count, false);
  // Counts the decoders still without a rate or a picture; learn takes a stream off once, and the
  // scan stops at zero.
  unsigned pending = decoders.Opened();
  auto learn = [&](unsigned AIndex, bool APicture) {
    const AVCodecContext* dec = decoders.At(AIndex);
    if (!dec || known[AIndex] || (!APicture && dec->framerate.num <= 0)) return;
    known[AIndex] = true;
    --pending;
  };
  // Rates known from opening alone may settle it, and then no packet is read.
  for (unsigned i = 0; i < count; ++i) learn(i, false);
  if (pending)
    ScanPackets(AContext, AQueued, 0, [&](const AVPacket* APacket) {
      const unsigned index = static_cast<unsigned>(APacket->stream_index);
      // Decode runs first, since decoding the packet is what may fill in the framerate that learn
      // tests.
      learn(index, decoders.Decode(APacket) > 0);
      return pending > 0;
    });
  for (unsigned i = 0; i < count; ++i) {
    const AVCodecContext* dec = decoders.At(i);
    if (!dec || dec->framerate.num <= 0 || dec->framerate.den <= 0) continue;
    ATimeBases[i].Ticks = dec->ticks_per_frame > 0 ? dec->ticks_per_frame : 1;
    ATimeBases[i].Num = dec->framerate.den;
    // Num/Den is the inverse of rate times ticks: 25/1 with 2 ticks gives Num 1 and Den 50.
    ATimeBases[i].Den = static_cast<Int64>(dec->framerate.num) * ATimeBases[i].Ticks;
  }
}

bool CodecRateDiffers(const TCodecTimeBase& ATimeBase, AVRational ARate) {
  // Both sides are compared at the same scale: Den 50 with 2 ticks matches a rate of 25/1, as 25 *
  // 2 = 50. Unknown on either side counts as no difference.
  return ATimeBase.Num > 0 && ARate.num > 0 && ARate.den > 0 &&
         (ATimeBase.Den != static_cast<Int64>(ARate.num) * ATimeBase.Ticks || ATimeBase.Num != ARate.den);
}

String CodecRateNote(Integer AStream, const TCodecTimeBase& ATimeBase, AVRational ARate) {
  return Format(u"Seems stream %d codec frame rate differs from container frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
                {AStream, static_cast<double>(ATimeBase.Den) / ATimeBase.Num, ATimeBase.Den, ATimeBase.Num,
                 static_cast<double>(ARate.num) / ARate.den, ARate.num, ARate.den});
}
