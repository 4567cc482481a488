#!/usr/bin/perl
# Prints "WORD<TAB>NAME" for every word in the place of a command in the bash text on standard
# input, which is bash's own reprint of a script (declare -f: no comments, one command a line,
# here-documents kept); NAME, the first argument, is the script's name for the messages. Used by
# script-commands.sh.
use strict; use warnings; use Text::ParseWords qw(shellwords);
my $script = shift;
my $text = do { local $/; <STDIN> };
# Here-documents hold data, not commands.
my @lines; my $end;
for my $line (split /\n/, $text) {
    if (defined $end) { undef $end if $line =~ /^\s*\Q$end\E$/; next }
    $end = $1 if $line =~ /<<-?\s*[\x27"]?(\w+)[\x27"]?/ && $line !~ /<<</;
    push @lines, $line;
}
$text = join "\n", @lines;
my %keyword = map { $_ => 1 } qw(if then else elif fi do done while until { } ! time function);
my %skip_segment = map { $_ => 1 } ("[[", "((", "for", "case", "select", "esac", "in", "]]");
my %wrapper = map { $_ => 1 } qw(exec env xargs sudo nice nohup xvfb-run);
sub emit { print "$_[0]\t$script\n" }
sub segment {
    my @words = eval { shellwords($_[0]) };
    my $dynamic_seen = 0;
    while (@words) {
        my $w = shift @words;
        next if $w eq "";
        next if $keyword{$w};
        return if $skip_segment{$w};
        next if $w =~ /^\w+(\[[^]]*\])?\+?=/;       # an assignment before the command
        next if $w =~ /^\d*[<>]/;                  # a redirection
        next if $w eq "\x01";                      # an array that may expand to nothing
        return if $w =~ /[\$\x01\x02]/;            # a name held in a variable
        return if $w =~ /^-/ || $w =~ /^\d+$/ || $w !~ /^[\w.\/+-]+$/;
        emit($w);
        if ($w eq "command") { return if @words && $words[0] =~ /^-[vV]$/; next }
        if ($w eq "find") {
            while (@words) { my $x = shift @words; segment(join " ", @words) if $x =~ /^-exec(dir)?$/ }
            return;
        }
        return unless $wrapper{$w};
        # A wrapper: its options, then the command it runs.
        while (@words && ($words[0] =~ /^-/ || $words[0] =~ /^\w+=/)) {
            my $o = shift @words;
            shift @words if $o =~ /^-[snefuw]$/ && $w ne "xargs" && $w ne "nice";
            shift @words if $o eq "-n" && $w eq "nice";
        }
    }
}
# Walks the text: quotes, ${...}, arithmetic and command substitutions nest; each
# substitution and each part between ; & | && || newlines and parentheses is a command.
my @stack = (["cmd", "", 0, 0]);
my $n = length $text;
for (my $i = 0; $i < $n; $i++) {
    my $c = substr($text, $i, 1);
    my $frame = $stack[-1];
    my $type = $frame->[0];
    my $next = substr($text, $i, 3);
    if ($type eq "sq") { pop @stack if $c eq "\x27"; next }
    if ($type ne "sq") {
        my $parent = $stack[-1];
        if ($c eq "\\") { $parent->[1] .= substr($text, $i, 2) if $type eq "cmd"; $i++; next }
        if ($next eq "\$((" && $type ne "arith") { push @stack, ["arith", "", 2]; $parent->[1] .= "\x02" if $type eq "cmd"; $i += 2; next }
        if ($next =~ /^\$\((?!\()/ || ($type eq "cmd" && $next =~ /^[<>]\(/)) { push @stack, ["cmd", "", 1, 0]; $parent->[1] .= "\x02" if $type eq "cmd"; $i++; next }
        if (substr($text, $i, 2) eq "\${") {
            my $close = index($text, "}", $i);
            my $inner = substr($text, $i, $close - $i + 1);
            if ($inner =~ /^\$\{\w+\[\@\]\}$/ && $type eq "cmd") { $parent->[1] .= "\x01"; $i = $close; next }
            push @stack, ["brace", ""]; $parent->[1] .= "\x02" if $type eq "cmd"; $i++; next;
        }
    }
    if ($type eq "array") { pop @stack if $c eq ")"; push @stack, ["dq", ""] if $c eq "\""; push @stack, ["sq", ""] if $c eq "\x27"; next }
    if ($type eq "brace") { pop @stack if $c eq "}"; push @stack, ["dq", ""] if $c eq "\""; push @stack, ["sq", ""] if $c eq "\x27"; next }
    if ($type eq "dq") { pop @stack if $c eq "\""; next }
    if ($type eq "arith") {
        $frame->[2]++ if $c eq "(";
        if ($c eq ")") { $frame->[2]--; pop @stack if $frame->[2] == 0 }
        next;
    }
    # A command frame.
    if ($c eq "\x27") { push @stack, ["sq", ""]; $frame->[1] .= "\x02"; next }
    if ($c eq "\"") {
        # A quoted word keeps its text unless it holds expansions.
        my $rest = substr($text, $i);
        # An array that may expand to no word, as a command prefix: "${as_root[@]}" apt-get.
        if ($rest =~ /^("\$\{\w+\[\@\]\}")/) { $frame->[1] .= "\x01"; $i += length($1) - 1; next }
        if ($rest =~ /^("[^"\\\$`]*")/) { $frame->[1] .= $1; $i += length($1) - 1; next }
        push @stack, ["dq", ""]; $frame->[1] .= "\x02"; next;
    }
    if (substr($text, $i, 2) eq "((" && $frame->[1] =~ /^\s*((for|if|elif|while|until|then|do|else|!)\s+)*(for\s*)?$/) { push @stack, ["arith", "", 2]; $i++; next }
    # The words of an array are data.
    if ($c eq "(" && $frame->[1] =~ /\w(\[[^]]*\])?\+?=$/) { push @stack, ["array", ""]; next }
    if ($c eq "(") { segment($frame->[1]); $frame->[1] = ""; $frame->[3]++; next }
    if ($c =~ /[;&|\n]/) { segment($frame->[1]); $frame->[1] = ""; next }
    if ($c eq ")") {
        if ($frame->[3]) { $frame->[3]--; segment($frame->[1]) }
        elsif ($frame->[2]) { segment($frame->[1]); pop @stack }
        # else the end of a case pattern: its words are no command.
        $frame->[1] = "";
        next;
    }
    $frame->[1] .= $c;
}
segment($_->[1]) for grep { $_->[0] eq "cmd" } @stack;
