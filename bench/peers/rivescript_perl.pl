#!/usr/bin/perl
# Runs RiveScript (Perl) on a generated brain: rivescript_perl.pl BRAIN.rive LINES [SECONDS]
# Prints one JSON line: load seconds, replies made, their seconds, replies from a topic.
use strict;
use warnings;
use RiveScript;
use Time::HiRes qw(time);

my ($brain, $lines_path, $seconds) = @ARGV;
$seconds //= 20;
open(my $lf, '<', $lines_path) or die "$lines_path: $!";
my @lines = grep { length } map { chomp; $_ } <$lf>;
close $lf;

# The replies of the catch-all trigger "+ *", the fallback.
my %fallback;
open(my $bf, '<', $brain) or die "$brain: $!";
my $in = 0;
while (my $l = <$bf>) {
  chomp $l;
  if ($l eq '+ *') { $in = 1; next; }
  if ($in) { last unless $l =~ /^- (.*)$/; $fallback{$1} = 1; }
}
close $bf;

my $t0 = time;
my $rs = RiveScript->new();
$rs->loadFile($brain) or die "cannot load $brain";
$rs->sortReplies();
my $t1 = time;
my ($n, $from_topic) = (0, 0);
for my $line (@lines) {
  my $reply = $rs->reply('person', $line);
  ++$n;
  ++$from_topic unless $fallback{$reply};
  last if time - $t1 > $seconds;
}
my $t2 = time;
printf("{\"load\": %.6f, \"replies\": %d, \"seconds\": %.6f, \"from_topic\": %d}\n",
       $t1 - $t0, $n, $t2 - $t1, $from_topic);
